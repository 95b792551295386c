/*
 * Answers true only when the machine's model and the port's name both match one fixed pair,
 * compared without regard to case; an empty model gives false whatever the port is called.
 */
#include "dialing/InternalModem.h"

#include "platform/system/SystemInfo.h"
#include "shell/ExceptionHandler.h"

namespace Globals {

bool isiMacG5modem(const QString& name)
{
    return ExceptionHandler::Guarded("Globals.isiMacG5modem", [&] {
        const QByteArray model = SystemInfo::Current().MachineModel();
        if (model.isEmpty())
            return false;
        return QString::fromLatin1(model).compare(QLatin1String("PowerMac8,1"),
                                                  Qt::CaseInsensitive) == 0
            && name.compare(QLatin1String("modem"), Qt::CaseInsensitive) == 0;
    });
}

} // namespace Globals
