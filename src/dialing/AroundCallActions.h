#pragma once

#include <memory>

// What a call changes in the user's other programs and puts back afterwards: iTunes is
// paused and iChat set away while the call is set up, and both are restored at once or,
// once the user has put the phone down, from the after-call panel. Until those programs
// are reached nothing is done, so nothing is changed and both flags stay clear.
class AroundCallActions {
public:
    virtual ~AroundCallActions() = default;

    // Each sets or clears its flag in Globals by what it changed.
    virtual void iTunesPause() {}
    virtual void iTunesPlay() {}
    virtual void iChatAway() {}
    virtual void iChatAvailable() {}

    // The after-call panel, with the keyboard focus on its OK button.
    virtual void ShowRestartPanel() {}

    static AroundCallActions& Current();
    // Puts other actions in place; nullptr restores the ones that do nothing.
    static void Install(std::unique_ptr<AroundCallActions> actions);
};

namespace Globals {

// iTunes was paused, iChat was set away by this program and not yet restored.
extern bool iTunesWasPaused;
extern bool iChatWasPutToAway;

} // namespace Globals
