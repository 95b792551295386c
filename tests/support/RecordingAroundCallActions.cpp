/*
 * Stands in for the around-call actions: each call first sets the Globals flag it affects, then
 * goes through Record, so onCall sees both the new flag and the recorded name.
 */
#include "support/RecordingAroundCallActions.h"

void RecordingAroundCallActions::Record(const QString& call)
{
    calls.append(call);
    if (onCall)
        onCall(call);
}

void RecordingAroundCallActions::iTunesPause()
{
    // With iTunesPlaying false, a pause clears the flag, even one set by an earlier pause.
    Globals::iTunesWasPaused = iTunesPlaying;
    Record("iTunesPause");
}

void RecordingAroundCallActions::iTunesPlay()
{
    Globals::iTunesWasPaused = false;
    Record("iTunesPlay");
}

void RecordingAroundCallActions::iChatAway()
{
    Globals::iChatWasPutToAway = iChatConnected;
    Record("iChatAway");
}

void RecordingAroundCallActions::iChatAvailable()
{
    Globals::iChatWasPutToAway = false;
    Record("iChatAvailable");
}

void RecordingAroundCallActions::ShowRestartPanel() { Record("ShowRestartPanel"); }

ScopedAroundCallActions::ScopedAroundCallActions() : recorder(new RecordingAroundCallActions)
{
    // Flags are process-wide, so one left by an earlier test would show here.
    Globals::iTunesWasPaused = false;
    Globals::iChatWasPutToAway = false;
    AroundCallActions::Install(std::unique_ptr<AroundCallActions>(recorder));
}

ScopedAroundCallActions::~ScopedAroundCallActions()
{
    AroundCallActions::Install(nullptr);
    Globals::iTunesWasPaused = false;
    Globals::iChatWasPutToAway = false;
}
