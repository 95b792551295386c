/*
 * Claims the watcher's bus name on a connection of its own and answers the calls by hand in
 * handleMessage. Property calls are counted in questions: the first gets an error as if nobody
 * owned the name, later ones report a host and the items so far. Registrations are acknowledged,
 * and the names of items are collected for those later answers. The destructor withdraws object
 * and name before it closes the connection.
 */
#include "support/LateStatusNotifierWatcher.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString Service = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString Path = QStringLiteral("/StatusNotifierWatcher");

QString ConnectionName()
{
    // Qt finds connections by name, so process id and counter keep two watchers in one process
    // from sharing a connection.
    static int watchers = 0;
    return QStringLiteral("telvanta-late-watcher-%1-%2").arg(QCoreApplication::applicationPid()).arg(++watchers);
}

} // namespace

LateStatusNotifierWatcher::LateStatusNotifierWatcher(const QString& busAddress)
    : connectionName(ConnectionName()), bus(QDBusConnection::connectToBus(busAddress, connectionName))
{
    // The object is in place before the name is claimed, so a program that sees the name appear
    // can already call it. The first step that fails skips the rest and leaves registered false.
    registered = bus.isConnected() && bus.registerVirtualObject(Path, this) && bus.registerService(Service);
}

LateStatusNotifierWatcher::~LateStatusNotifierWatcher()
{
    bus.unregisterObject(Path);
    bus.unregisterService(Service);
    QDBusConnection::disconnectFromBus(connectionName);
}

QString LateStatusNotifierWatcher::introspect(const QString&) const
{
    return QStringLiteral(R"xml(<interface name="org.kde.StatusNotifierWatcher">
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
  <signal name="StatusNotifierHostUnregistered"/>
</interface>
)xml");
}

bool LateStatusNotifierWatcher::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString member = message.member();
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
        // The program's first question: as though asked a moment before the watcher came.
        if (++questions == 1) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
                                                     QStringLiteral("No owner yet")));
            return true;
        }
        const QVariantMap properties{{QStringLiteral("IsStatusNotifierHostRegistered"), true},
                                     {QStringLiteral("ProtocolVersion"), 0},
                                     {QStringLiteral("RegisteredStatusNotifierItems"), items}};
        if (member == QLatin1String("GetAll")) {
            connection.send(message.createReply(QVariant::fromValue(properties)));
        } else {
            // Get passes the interface first and the property second, hence argument 1. Its reply
            // is a D-Bus variant, so the value is wrapped once more.
            const QString name = message.arguments().value(1).toString();
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
        }
        return true;
    }
    if (member == QLatin1String("RegisterStatusNotifierItem")) {
        const QString given = message.arguments().value(0).toString();
        // A path says nothing about who sent it: "/StatusNotifierItem" from connection ":1.42" is
        // kept as ":1.42".
        items.append(given.startsWith(QLatin1Char('/')) ? message.service() : given);
        connection.send(message.createReply());
        return true;
    }
    if (member == QLatin1String("RegisterStatusNotifierHost")) {
        connection.send(message.createReply());
        return true;
    }
    // Tells QtDBus that the message was not handled here.
    return false;
}
