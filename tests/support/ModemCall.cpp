/*
 * Sets up a call over a pseudo-terminal modem: SetUp makes it the port of the only location,
 * StartCall dials through it, and TearDown clears the global state that would otherwise reach the
 * next test.
 */
#include "support/ModemCall.h"

#include "platform/serial/SerialPortCatalog.h"
#include "settings/Preferences.h"

#include <memory>

void ModemCall::SetUp()
{
    qputenv("TELVANTA_SERIAL_PORTS", modem.PortPath().toLocal8Bit());
    Preferences::Locations = {std::make_shared<Location>()};
    Preferences::cl = 0;
    const QList<SerialPortCatalog::Port> ports = SerialPortCatalog::Ports();
    for (qsizetype i = 0; i < ports.size(); ++i) {
        // Catalog entries start at 2 in modemPort, so the first port, index 0, is stored as 2.
        if (ports.at(i).systemLocation == modem.PortPath())
            location().modemPort = qint32(i) + 2;
    }
    ASSERT_GE(location().modemPort, 2) << "the pseudo-terminal is not in the catalog";
    Globals::SetHangUpListener(
        [this](const std::optional<QString>& reason) { ends.append(reason); });
    messages = &RecordingMessageBox::Install();
}

void ModemCall::TearDown()
{
    Globals::mainDialer.reset();
    CallSession::Current().Enter(CallSession::State::Idle);
    CallSession::Current().DialerReplaced();
    // The listener captures this fixture, so it must not outlive it.
    Globals::SetHangUpListener({});
    RecordingMessageBox::Uninstall();
    Preferences::Locations.clear();
    qunsetenv("TELVANTA_SERIAL_PORTS");
}

Location& ModemCall::location()
{
    return Preferences::CurrentLocation();
}

bool ModemCall::StartCall(const QString& number)
{
    // An existing dialer is used again only when the location keeps the port busy; otherwise each
    // call gets a new one.
    if (!Globals::mainDialer || !location().KeepModemPortBusy)
        Globals::mainDialer.reset(new Dialer);
    if (!Globals::mainDialer->Init())
        return false;
    Globals::mainDialer->Dial(number);
    return true;
}
