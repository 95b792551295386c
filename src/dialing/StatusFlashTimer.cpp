#include "dialing/StatusFlashTimer.h"

#include "dialing/CallStatus.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"

StatusFlashTimer::StatusFlashTimer(const QString& mainMessage)
{
    ExceptionHandler::Guarded("StatusFlashTimer.StatusFlashTimer", [&] {
        this->mainMessage = mainMessage;
        setInterval(750);
        setSingleShot(false);
        connect(this, &QTimer::timeout, this, &StatusFlashTimer::Event_Action);
        start();
    });
}

void StatusFlashTimer::Event_Action()
{
    ExceptionHandler::Guarded("StatusFlashTimer.Action", [&] {
        if (!flash) {
            Globals::SetStatusMessage(mainMessage, false);
        } else if (Preferences::CurrentLocation().isMobile) {
            Globals::SetStatusMessage(QStringLiteral("[ hang up when finished ]"), false);
        } else {
            Globals::SetStatusMessage(QStringLiteral("[ pick up the handset ]"), false);
        }
        flash = !flash;
    });
}
