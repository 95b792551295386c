/*
 * Puts the process on the session bus and tracks whether it owns its name. Register exports the
 * object and asks for the name without blocking; the bus's reply lands in Answered, while
 * serviceRegistered reports the name once it is gained, also after a wait. Both paths lead to
 * Taken, which acts only the first time.
 */
#include "platform/requests/DBusService.h"

#include "platform/system/Bundle.h"
#include "platform/requests/DBusDialerAdaptor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <cstdio>

namespace {

// RequestName without flags: wait in the queue while another process owns the name, and
// let no other process take it over once owned.
constexpr uint kQueueForName = 0;
// RequestName's answers.
constexpr uint kPrimaryOwner = 1;
constexpr uint kInQueue = 2;
constexpr uint kAlreadyOwner = 4;

void Tell(const QString& text)
{
    std::fprintf(stderr, "Telvanta: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

} // namespace

DBusService::DBusService(Handler& handler, QString serviceName, QObject* parent)
    : QObject(parent),
      serviceName(serviceName.isEmpty() ? Bundle::BundleIdentifier() : std::move(serviceName))
{
    // Owned by this object as its child. ExportAdaptors looks for adaptors among the children, so
    // it has to exist before Register exports the object.
    new DBusDialerAdaptor(handler, this);
}

DBusService::~DBusService()
{
    if (!asked)
        return;
    // Gives the name to the next process in the queue, or leaves the queue.
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(serviceName);
    bus.unregisterObject(QLatin1StringView(ObjectPath));
}

bool DBusService::Register()
{
    if (asked)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Exported before the name is asked for, so a caller that finds the name also finds the
    // object.
    if (!bus.registerObject(QLatin1StringView(ObjectPath), this,
                            QDBusConnection::ExportAdaptors))
        return false;
    // Set before the bus has answered: a second Register returns true without asking again, and
    // the destructor knows there is something to undo.
    asked = true;
    QDBusConnectionInterface* busDaemon = bus.interface();
    // The bus says so when the name becomes this process's, also after a wait in the queue.
    connect(busDaemon, &QDBusConnectionInterface::serviceRegistered, this, [this](const QString& name) {
        // The signal covers any name this connection gains, not just this one.
        if (name == serviceName)
            Taken();
    });
    auto* request = new QDBusPendingCallWatcher(
        busDaemon->asyncCall(QStringLiteral("RequestName"), serviceName, kQueueForName), this);
    connect(request, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        // Deleted later because the watcher is still emitting its signal, and Answered reads it
        // next.
        call->deleteLater();
        Answered(*call);
    });
    return true;
}

void DBusService::Answered(const QDBusPendingCall& call)
{
    const QDBusPendingReply<uint> reply = call;
    if (reply.isError()) {
        Tell(QStringLiteral("the bus name %1 cannot be had (%2): other programs cannot reach "
                            "this copy on the session bus")
                 .arg(serviceName, reply.error().message()));
        return;
    }
    const uint answer = reply.value();
    if (answer == kPrimaryOwner || answer == kAlreadyOwner) {
        Taken();
        return;
    }
    // The name may have been gained before this reply is handled. With answer 2 and owned already
    // true, both this branch and the failure message below are skipped.
    if (answer == kInQueue && !owned) {
        queued = true;
        Tell(QStringLiteral("another process owns the bus name %1: requests from other programs "
                            "go there until it lets the name go; this copy takes it then")
                 .arg(serviceName));
        return;
    }
    if (answer != kInQueue)
        Tell(QStringLiteral("the bus name %1 cannot be had (the bus answered %2): other programs "
                            "cannot reach this copy on the session bus")
                 .arg(serviceName)
                 .arg(answer));
}

void DBusService::Taken()
{
    // A name granted at once can be reported twice, by the signal and by the reply.
    if (owned)
        return;
    owned = true;
    if (queued)
        Tell(QStringLiteral("this copy now owns the bus name %1").arg(serviceName));
}
