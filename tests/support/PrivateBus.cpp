#include "support/PrivateBus.h"

#include <QCoreApplication>

namespace {
// Only reached when the daemon cannot start; it prints its address at once otherwise.
constexpr int StartTimeoutMs = 5000;
} // namespace

PrivateBus::PrivateBus()
{
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(StartTimeoutMs))
        return;
    while (!daemon.canReadLine() && daemon.waitForReadyRead(StartTimeoutMs)) {
    }
    address = QString::fromUtf8(daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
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
    connectionNames.append(name);
    return QDBusConnection::connectToBus(address, name);
}
