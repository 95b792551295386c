#include "support/FakeStatusNotifierWatcher.h"

#include <QCoreApplication>

namespace {

const QString Service = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString Path = QStringLiteral("/StatusNotifierWatcher");

QString ConnectionName()
{
    return QStringLiteral("telvanta-fake-watcher-%1").arg(QCoreApplication::applicationPid());
}

} // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(const QString& busAddress)
    : bus(QDBusConnection::connectToBus(busAddress, ConnectionName()))
{
    registered = bus.isConnected()
                 && bus.registerObject(Path, this,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                           | QDBusConnection::ExportAllProperties)
                 && bus.registerService(Service);
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher()
{
    bus.unregisterObject(Path);
    bus.unregisterService(Service);
    QDBusConnection::disconnectFromBus(ConnectionName());
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
{
    const QString item = service.startsWith(QLatin1Char('/')) ? message.service() : service;
    items.append(item);
    emit StatusNotifierItemRegistered(item);
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierHost(const QString&) {}

void FakeStatusNotifierWatcher::SetHostRegistered(bool registered)
{
    hostRegistered = registered;
    if (registered)
        emit StatusNotifierHostRegistered();
    else
        emit StatusNotifierHostUnregistered();
}
