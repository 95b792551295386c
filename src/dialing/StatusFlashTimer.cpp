/*
 * Swaps the status line between two texts, one per tick, with flash choosing the text and flipping
 * after each.
 */
#include "dialing/StatusFlashTimer.h"

#include "dialing/CallStatus.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"

StatusFlashTimer::StatusFlashTimer(const QString& mainMessage)
    : ModeTimer(750, Mode::Repeat), mainMessage(mainMessage)
{
}

void StatusFlashTimer::Action()
{
    ExceptionHandler::Guarded("StatusFlashTimer.Action", [&] {
        // flash starts false: the first tick shows mainMessage, the second an instruction, the
        // third mainMessage again.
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
