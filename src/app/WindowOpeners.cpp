/*
 * Forwards a contact's name and number to the window hooks of SubsystemServices, each under its
 * own guard label. The hooks are looked up at each call, so they must be installed by then.
 */
#include "app/WindowOpeners.h"

#include "shell/ExceptionHandler.h"
#include "shell/SubsystemServices.h"

namespace Globals {

void ShowiCalEvent(const QString& name, const QString& number)
{
    ExceptionHandler::Guarded("Globals.ShowiCalEvent",
                              [&] { SubsystemServices::Current().OpenicalScheduleWD(name, number); });
}

void SendSMS(const QString& name, const QString& number)
{
    ExceptionHandler::Guarded("Globals.SendSMS",
                              [&] { SubsystemServices::Current().OpenSMSsendWD(name, number); });
}

} // namespace Globals
