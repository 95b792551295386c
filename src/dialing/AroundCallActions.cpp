#include "dialing/AroundCallActions.h"

#include "dialing/CallControl.h"
#include "dialing/restartActionsWD.h"
#include "platform/system/Processes.h"
#include "platform/sound/Scripting.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"

#include <QPushButton>
#include <memory>

namespace Globals {

bool iTunesWasPaused = false;
bool iChatWasPutToAway = false;
QString LastiChatMessage;

namespace {
// The creator code the chat program is known by among the running ones.
const QString iChatCreator = QStringLiteral("fez!");
// What a request answers when it did what it was asked.
const QString Success = QStringLiteral("1");
} // namespace

void iTunesPause()
{
    ExceptionHandler::Guarded("Globals.iTunesPause", [] {
        // The call goes on meanwhile: the players answer when they do.
        auto returned = std::make_shared<bool>(false);
        Scripting::Current().pauseiTunes([returned](std::optional<bool> paused) {
            ExceptionHandler::Guarded("Globals.iTunesPause.Answer", [&] {
                // Without a music player the flag stays as it is.
                if (!paused)
                    return;
                iTunesWasPaused = *paused;
                if (*paused && *returned)
                    OtherProgramsChangedLate();
            });
        });
        *returned = true;
    });
}

void iTunesPlay()
{
    ExceptionHandler::Guarded("Globals.iTunesPlay", [] {
        Scripting::Current().playiTunes([](std::optional<bool> resumed) {
            // Another player on the bus is not the one that was paused: the flag stays for
            // the next call, as it does when no player runs at all.
            if (resumed.value_or(false))
                iTunesWasPaused = false;
        });
    });
}

void iChatAway()
{
    ExceptionHandler::Guarded("Globals.iChatAway", [] {
        if (!Processes::Current().IsRunning(iChatCreator))
            return;
        Scripting& scripting = Scripting::Current();
        // Read before the status changes: this is the message the user had.
        LastiChatMessage = scripting.getMessageiChat();
        const QString result =
            scripting.awayiChat(Preferences::CurrentLocation().awayiChatMessage);
        iChatWasPutToAway = result == Success;
    });
}

void iChatAvailable()
{
    ExceptionHandler::Guarded("Globals.iChatAvailable", [] {
        if (!Processes::Current().IsRunning(iChatCreator))
            return;
        Scripting::Current().availableiChat(LastiChatMessage);
        iChatWasPutToAway = false;
    });
}

} // namespace Globals

namespace {
std::unique_ptr<AroundCallActions>& Installed()
{
    static std::unique_ptr<AroundCallActions> actions;
    return actions;
}
} // namespace

void AroundCallActions::iTunesPause() { Globals::iTunesPause(); }

void AroundCallActions::iTunesPlay() { Globals::iTunesPlay(); }

void AroundCallActions::iChatAway() { Globals::iChatAway(); }

void AroundCallActions::iChatAvailable() { Globals::iChatAvailable(); }

void AroundCallActions::ShowRestartPanel()
{
    restartActionsWD& panel = restartActionsWD::Instance();
    panel.show();
    panel.okBTN->setFocus();
}

AroundCallActions& AroundCallActions::Current()
{
    static AroundCallActions real;
    return Installed() ? *Installed() : real;
}

void AroundCallActions::Install(std::unique_ptr<AroundCallActions> actions)
{
    Installed() = std::move(actions);
}
