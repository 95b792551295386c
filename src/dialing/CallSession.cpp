#include "dialing/CallSession.h"

#include "dialing/CallControl.h"
#include "dialing/LocationPort.h"
#include "platform/serial/SystemSerialPorts.h"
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

std::optional<SerialPortCatalog::Port> CallSession::ResolvePort(const Location& location)
{
    port = Globals::LocationPort(location);
    // Where the system sends no notices of devices (a container), the next call still finds
    // a port that came or went since this one.
    SystemSerialPorts::Kept().LookAgain();
    return port;
}

bool CallSession::KeepsDialer() const
{
    const Dialer* dialer = Globals::mainDialer.get();
    return dialer && dialer->CallLocation().KeepModemPortBusy && !letGo;
}

void CallSession::PortChosen()
{
    const Dialer* dialer = Globals::mainDialer.get();
    if (!dialer || !dialer->PortIsOpen())
        return;
    if (dialer->OpenedPort() == Globals::LocationPort(Preferences::CurrentLocation()))
        return;
    LetGoOfDialer();
}

void CallSession::LocationSwitched()
{
    const Dialer* dialer = Globals::mainDialer.get();
    if (!dialer || !dialer->PortIsOpen())
        return;
    const Location& location = Preferences::CurrentLocation();
    if (location.KeepModemPortBusy && dialer->OpenedPort() == Globals::LocationPort(location))
        return;
    LetGoOfDialer();
}

void CallSession::LetGoOfDialer()
{
    if (UnderWay()) {
        letGo = true;
        return;
    }
    Globals::mainDialer.reset();
    letGo = false;
}

void CallSession::KeepingTurnedOff()
{
    if (!UnderWay())
        Globals::mainDialer.reset();
}
