/*
 * Starts a dbus-daemon as a child process and takes the bus address from the first line it prints.
 * That address serves Connect and tells whether the bus runs: when a step of the start fails, it
 * stays empty. The names Connect hands out are kept so that the destructor can close those
 * connections before it stops the daemon.
 */
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QFile>

namespace {
// Only reached when the daemon cannot start; it prints its address at once otherwise.
constexpr int StartTimeoutMs = 5000;

// The session bus's rules, with every user let in.
const QByteArray AnyUserConfig =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:tmpdir=/tmp</listen>\n"
    "  <auth>EXTERNAL</auth>\n"
    "  <policy context=\"default\">\n"
    "    <allow user=\"*\"/>\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";
} // namespace

PrivateBus::PrivateBus(Users users)
{
    QString config = QStringLiteral("--session");
    if (users == Users::Any) {
        const QString path = configFolder.filePath(QStringLiteral("bus.conf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(AnyUserConfig) != AnyUserConfig.size())
            return;
        config = QStringLiteral("--config-file=") + path;
    }
    // Without a fork the daemon stays the direct child that the destructor terminates, and
    // descriptor 1 is the output read below.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {config, QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                  QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(StartTimeoutMs))
        return;
    // Output may arrive in pieces, so this waits for a whole line; a timeout or the daemon's exit
    // ends the wait and leaves the address empty.
    while (!daemon.canReadLine() && daemon.waitForReadyRead(StartTimeoutMs)) {
    }
    address = QString::fromUtf8(daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Qt holds named connections in a process-wide table, where they would outlast this object.
    for (const QString& name : std::as_const(connectionNames))
        QDBusConnection::disconnectFromBus(name);
    if (daemon.state() != QProcess::NotRunning) {
        daemon.terminate();
        if (!daemon.waitForFinished(StartTimeoutMs))
            daemon.kill();
    }
}

QDBusConnection PrivateBus::Connect()
{
    const QString name = QStringLiteral("telvanta-test-bus-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(connectionNames.size());
    // Appending after the name is built numbers connections from 0: -0, then -1.
    connectionNames.append(name);
    return QDBusConnection::connectToBus(address, name);
}
