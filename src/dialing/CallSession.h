#pragma once

#include "platform/serial/SerialPortCatalog.h"

#include <QObject>
#include <optional>

class Location;

// The one owner of the call from its request to its hang-up: the state every window, the
// status menu, the lone link run, Preferences and the quit read, the port this call
// resolved, and the rules that decide whether a dialler and its open port are kept
// between calls. Globals::DialNumber, Globals::HangUpPhone and the dialler move it from
// state to state; everything else reads it or listens to StateChanged.
class CallSession : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,
        OpeningPort,
        // The modem is being set up, or waits for the answer to the last call's hang-up.
        Initialising,
        // The dial command is out (or the touch tones play) and its result is awaited.
        Dialling,
        // The modem has done its part: the user picks up the handset or hangs up.
        WaitingForUser,
        HangingUp,
    };

    static CallSession& Current();

    State CurrentState() const { return state; }
    void Enter(State next);
    // A call is being set up (its port opened, its modem set up, until its number goes out)
    // or hung up: dial requests are turned away, so the call the user started is neither
    // cut off nor replaced before it has dialled.
    bool Busy() const
    {
        return state == State::OpeningPort || state == State::Initialising
               || state == State::HangingUp;
    }
    // A call runs or its tones play, from the request to the end of its hang-up.
    bool UnderWay() const { return state != State::Idle; }
    // A call runs past its port's opening and is not being hung up: a hang-up ends it, also
    // while its modem is still being set up, when dial requests are turned away.
    bool HangUpPossible() const
    {
        return UnderWay() && state != State::OpeningPort && state != State::HangingUp;
    }
    // A modem call that a hang-up can end: the user may hang it up (the status menu's "Hang
    // up" item, the hang-up key). Tone calls have no such end.
    bool ModemCallRuns() const { return modemCall && HangUpPossible(); }

    // The stored port of the call's location as the system has it now, kept as this call's
    // port; empty without a modem and while the named port is not connected.
    std::optional<SerialPortCatalog::Port> ResolvePort(const Location& location);
    const std::optional<SerialPortCatalog::Port>& Port() const { return port; }

    // Whether the dialler of the running or last call stays after its hang-up: the location
    // that call was made for keeps the modem port open, and nothing has let the dialler go
    // since. Whether it goes on into the next call is that call's to decide
    // (Dialer::GoesOnInto).
    bool KeepsDialer() const;
    // A port has been chosen for the current location (Preferences, the setup assistant):
    // a kept dialler on another port is let go now, or at the end of the running call.
    void PortChosen();
    // Another location has become the current one: a kept dialler that is not on its port,
    // or that it does not keep, is let go now, or at the end of the running call.
    void LocationSwitched();
    // The current location no longer keeps the port open: a kept dialler between calls is
    // let go; one in a call goes with its hang-up.
    void KeepingTurnedOff();
    // The dialler has been let go or made anew: nothing is left to let go.
    void DialerReplaced() { letGo = false; }

signals:
    void StateChanged(CallSession::State state);

private:
    void LetGoOfDialer();

    State state = State::Idle;
    // Only a modem call opens a port; the mark lasts until the call is back at rest.
    bool modemCall = false;
    std::optional<SerialPortCatalog::Port> port;
    // The dialler goes at the end of the running call, kept or not.
    bool letGo = false;
};
