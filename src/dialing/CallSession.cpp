#include "dialing/CallSession.h"

#include "dialing/CallControl.h"
#include "dialing/LocationPort.h"
#include "settings/Preferences.h"

CallSession& CallSession::Current()
{
    static CallSession session;
    return session;
}

void CallSession::Enter(State next)
{
    if (next == state)
        return;
    modemCall = next == State::OpeningPort || (modemCall && next != State::Idle);
    state = next;
    emit StateChanged(state);
}

bool CallSession::ModemCallRuns() const
{
    return modemCall && UnderWay() && !Busy();
}

std::optional<SerialPortCatalog::Port> CallSession::ResolvePort()
{
    port = Globals::LocationPort(Preferences::CurrentLocation());
    return port;
}

bool CallSession::KeepsDialer() const
{
    return Preferences::CurrentLocation().KeepModemPortBusy && !portChosen;
}

void CallSession::PortChosen()
{
    const Dialer* dialer = Globals::mainDialer.get();
    if (!dialer || !dialer->PortIsOpen())
        return;
    if (dialer->OpenedPort() == Globals::LocationPort(Preferences::CurrentLocation()))
        return;
    if (UnderWay()) {
        portChosen = true;
        return;
    }
    Globals::mainDialer.reset();
    portChosen = false;
}

void CallSession::KeepingTurnedOff()
{
    if (!UnderWay())
        Globals::mainDialer.reset();
}
