/*
 * Stands in for the desktop's tray watcher on a test's bus. The constructor exports the object and
 * then asks for the name in the way that taking chooses; items that register are listed and
 * announced by signal. Registered() keeps the outcome of that first request, while OwnsName() asks
 * the bus anew, so the two can differ once the name changes hands.
 */
#include "support/FakeStatusNotifierWatcher.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>

namespace {

const QString Service = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString Path = QStringLiteral("/StatusNotifierWatcher");

// Differs at each call, so several watchers in one process get separate connections and can
// compete for the name. The constructor therefore stores the result for the destructor to use.
QString ConnectionName()
{
    static int watchers = 0;
    return QStringLiteral("telvanta-fake-watcher-%1-%2").arg(QCoreApplication::applicationPid()).arg(++watchers);
}

} // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(const QString& busAddress, Taking taking)
    : connectionName(ConnectionName()), bus(QDBusConnection::connectToBus(busAddress, connectionName))
{
    // Exported before the name is requested, so a client that sees the name appear finds the
    // object there.
    if (!bus.isConnected()
        || !bus.registerObject(Path, this,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                   | QDBusConnection::ExportAllProperties))
        return;
    const auto queue = taking == Taking::Queued      ? QDBusConnectionInterface::QueueService
                       : taking == Taking::Replacing ? QDBusConnectionInterface::ReplaceExistingService
                                                     : QDBusConnectionInterface::DontQueueService;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(Service, queue, QDBusConnectionInterface::AllowReplacement);
    // Where another watcher owns the name, Queued gets ServiceQueued and counts as registered,
    // though OwnsName() is still false; Alone is turned down and stays unregistered.
    registered = reply.isValid()
                 && (reply.value() == QDBusConnectionInterface::ServiceRegistered
                     || (taking == Taking::Queued && reply.value() == QDBusConnectionInterface::ServiceQueued));
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher()
{
    bus.unregisterObject(Path);
    bus.unregisterService(Service);
    QDBusConnection::disconnectFromBus(connectionName);
}

bool FakeStatusNotifierWatcher::OwnsName() const
{
    return bus.isConnected() && bus.interface()->serviceOwner(Service).value() == bus.baseService();
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
{
    // An item that gives a path such as "/Item" from connection ":1.5" is listed as ":1.5"; one
    // that gives a bus name is listed under that name.
    const QString item = service.startsWith(QLatin1Char('/')) ? message.service() : service;
    items.append(item);
    emit StatusNotifierItemRegistered(item);
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierHost(const QString&) {}

void FakeStatusNotifierWatcher::SetHostRegistered(bool registered)
{
    // Set before the signal, so a listener that reads the property in response gets the new value.
    hostRegistered = registered;
    if (registered)
        emit StatusNotifierHostRegistered();
    else
        emit StatusNotifierHostUnregistered();
}
