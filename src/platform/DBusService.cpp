/*
 * Puts the dialer on the session bus. The constructor attaches the adaptor, Register exports the
 * object and claims the name, and the destructor takes both back only after a successful Register.
 */
#include "platform/DBusService.h"

#include "platform/Bundle.h"
#include "platform/DBusDialerAdaptor.h"

#include <QDBusConnection>

DBusService::DBusService(Handler& handler, QString serviceName, QObject* parent)
    : QObject(parent),
      serviceName(serviceName.isEmpty() ? Bundle::BundleIdentifier() : std::move(serviceName))
{
    // Owned by this object as its QObject parent, so it is not deleted by hand.
    new DBusDialerAdaptor(handler, this);
}

DBusService::~DBusService()
{
    if (!registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(serviceName);
    bus.unregisterObject(QLatin1StringView(ObjectPath));
}

bool DBusService::Register()
{
    if (registered)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The object is exported before the name is claimed, so a caller that sees the name finds the
    // object there.
    if (!bus.registerObject(QLatin1StringView(ObjectPath), this,
                            QDBusConnection::ExportAdaptors))
        return false;
    if (!bus.registerService(serviceName)) {
        // Undone so that a later Register starts afresh.
        bus.unregisterObject(QLatin1StringView(ObjectPath));
        return false;
    }
    registered = true;
    return true;
}
