#pragma once

#include <QString>
#include <memory>

// What a call changes in the user's other programs and puts back afterwards: iTunes is
// paused and iChat set away while the call is set up, and both are restored at once or,
// once the user has put the phone down, from the after-call panel. Call control reaches
// these through Current(); by default they are the operations of Globals below and the
// panel restartActionsWD.
class AroundCallActions {
public:
    virtual ~AroundCallActions() = default;

    // Each sets or clears its flag in Globals by what it changed.
    virtual void iTunesPause();
    virtual void iTunesPlay();
    virtual void iChatAway();
    virtual void iChatAvailable();

    // The after-call panel, with the keyboard focus on its OK button.
    virtual void ShowRestartPanel();

    static AroundCallActions& Current();
    // Puts other actions in place; nullptr restores the real ones.
    static void Install(std::unique_ptr<AroundCallActions> actions);
};

namespace Globals {

// iTunes was paused, iChat was set away by this program and not yet restored. A flag
// stays as it is while its program is not running, so a later call can still restore.
extern bool iTunesWasPaused;
extern bool iChatWasPutToAway;
// The iChat status message read just before the last away request.
extern QString LastiChatMessage;

// Each acts only while its program runs and does nothing otherwise; none reports more
// than the three values above.
// Pauses iTunes if it plays; iTunesWasPaused tells whether it did.
void iTunesPause();
// Tells iTunes to play and clears iTunesWasPaused; callers look at the flag first.
void iTunesPlay();
// Keeps the current iChat message, then sets the status to away with the current
// location's away message; iChatWasPutToAway tells whether it did.
void iChatAway();
// Sets the iChat status to available with the kept message and clears iChatWasPutToAway.
void iChatAvailable();

} // namespace Globals
