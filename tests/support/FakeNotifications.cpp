/*
 * Takes the notification service's name on a connection of its own and records what the program
 * sends. Exporting the object and queueing for the name happen in the constructor, but the name
 * may come later, so a test calls Registered() before it relies on the fake. On the shared session
 * bus each call is first checked for its sender's process.
 */
#include "support/FakeNotifications.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QTest>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

// Gives the same name at each call in a process, so the destructor closes the connection that the
// constructor opened.
QString ConnectionName()
{
    return QStringLiteral("telvanta-fake-notifications-%1").arg(QCoreApplication::applicationPid());
}

} // namespace

FakeNotifications::FakeNotifications(const QString& busAddress)
    : server(busAddress.isEmpty()
                 ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName())
                 : QDBusConnection::connectToBus(busAddress, ConnectionName())),
      shared(busAddress.isEmpty())
{
    // With no bus, exported stays false and Registered() returns false without waiting.
    if (!server.isConnected())
        return;
    exported = server.registerObject(Path, this, QDBusConnection::ExportAllSlots);
    server.interface()->registerService(Service, QDBusConnectionInterface::QueueService,
                                        QDBusConnectionInterface::DontAllowReplacement);
}

FakeNotifications::~FakeNotifications()
{
    server.unregisterObject(Path);
    // Gives up the name, or the place in its queue.
    server.unregisterService(Service);
    QDBusConnection::disconnectFromBus(ConnectionName());
}

bool FakeNotifications::Registered()
{
    // Keeps processing events while it polls, for up to 30 seconds, until the name's owner is this
    // connection's unique bus name.
    return exported && QTest::qWaitFor(
                           [&] {
                               return server.interface()->serviceOwner(Service).value()
                                      == server.baseService();
                           },
                           30000);
}

uint FakeNotifications::Notify(const QString&, uint, const QString&, const QString&,
                               const QString& body, const QStringList&, const QVariantMap& hints,
                               int)
{
    // A foreign sender gets an ordinary id too, so its program carries on as with a real server.
    if (FromAnotherTest())
        return NotificationId;
    bodies.append(body);
    // A missing hint adds an invalid QVariant, which keeps urgencies in step with bodies index by
    // index.
    urgencies.append(hints.value(QStringLiteral("urgency")));
    return NotificationId;
}

void FakeNotifications::CloseNotification(uint id)
{
    if (!FromAnotherTest())
        closed.append(id);
}

// Reads the sender from message(), which is valid only during a D-Bus call. On a bus of the test's
// own it asks nothing and accepts each sender.
bool FakeNotifications::FromAnotherTest() const
{
    return shared
           && server.interface()->servicePid(message().service()).value()
                  != uint(QCoreApplication::applicationPid());
}
