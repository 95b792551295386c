#pragma once

#include "dialing/CallControl.h"
#include "dialing/CallStatus.h"
#include "dialing/CallVolume.h"
#include "dialing/LogModule.h"
#include "dialing/RecentCalls.h"
#include "platform/sound/SystemVolume.h"
#include "support/PhoneBookWindowRecorder.h"
#include "support/RecordingAroundCallActions.h"
#include "support/StatusMenuRecorder.h"

#include <QStringList>
#include <memory>

// The Phone Book window recorder with the whole history of the Dial button's enabled
// state, which tells the setting-up and hanging-up phases of a call apart.
class CallWindow : public PhoneBookWindowRecorder {
public:
    void SetDialButtonEnabled(bool enabled) override
    {
        PhoneBookWindowRecorder::SetDialButtonEnabled(enabled);
        enabledHistory.append(enabled);
    }

    QList<bool> enabledHistory;
};

// What every call-control test starts from and leaves behind: no call, no dialler, an
// empty call log and recent list, the window open, the status menu shown with its
// "Hang up" item, and around-call actions that reach no program.
class CallControlState {
public:
    CallControlState()
    {
        Reset();
        window = std::make_unique<CallWindow>();
        LogModule::LogClear();
    }
    ~CallControlState()
    {
        window.reset();
        Reset();
        SystemVolume::Install(nullptr);
    }
    CallControlState(const CallControlState&) = delete;
    CallControlState& operator=(const CallControlState&) = delete;

    // The call log's lines without their date and time fields.
    static QStringList LogRecords()
    {
        QStringList records;
        const QStringList lines = LogModule::LogGet().split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines)
            records.append(line.section('\t', 2));
        return records;
    }

    std::unique_ptr<CallWindow> window;
    StatusMenuRecorder menu;
    ScopedAroundCallActions around;

private:
    static void Reset()
    {
        Globals::mainDialer.reset();
        CallSession::Current().Enter(CallSession::State::Idle);
        CallSession::Current().DialerReplaced();
        Globals::MenuIconChanger.reset();
        Globals::sf.reset();
        Globals::stc.reset();
        Globals::RecentNumbers.clear();
        Globals::LastVolume = 0.0;
        Globals::CallVolumeChanged = false;
    }
};
