#pragma once

#include "dialing/AroundCallActions.h"

#include <QStringList>
#include <functional>

// Around-call actions that reach no program: each call is recorded by name, and the flags
// of Globals change as the real programs would have them change (a pause sets its flag
// when iTunes plays, a resume clears it).
class RecordingAroundCallActions : public AroundCallActions {
public:
    void iTunesPause() override;
    void iTunesPlay() override;
    void iChatAway() override;
    void iChatAvailable() override;
    void ShowRestartPanel() override;

    QStringList calls;
    bool iTunesPlaying = true;  // iTunesPause finds music to pause
    bool iChatConnected = true; // iChatAway finds a status to change
    // Runs at every call, after it is recorded: a look at the call's state at that moment.
    std::function<void(const QString& call)> onCall;

private:
    void Record(const QString& call);
};

// Puts a RecordingAroundCallActions in place with both flags clear while it lives; clears
// them again afterwards.
class ScopedAroundCallActions {
public:
    ScopedAroundCallActions();
    ~ScopedAroundCallActions();
    ScopedAroundCallActions(const ScopedAroundCallActions&) = delete;
    ScopedAroundCallActions& operator=(const ScopedAroundCallActions&) = delete;

    RecordingAroundCallActions* operator->() const { return recorder; }

private:
    RecordingAroundCallActions* recorder;
};
