#include "platform/StatusNotifierHostWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString Service = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString Path = QStringLiteral("/StatusNotifierWatcher");
const QString Interface = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

StatusNotifierHostWatch::StatusNotifierHostWatch(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{
    if (!m_bus.isConnected()) {
        m_answered = true;
        return;
    }
    m_watcher = new QDBusServiceWatcher(Service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                if (owner.isEmpty())
                    Settle(++m_question, false);
                else
                    Ask();
            });
    m_bus.connect(Service, Path, Interface, QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(Ask()));
    m_bus.connect(Service, Path, Interface, QStringLiteral("StatusNotifierHostUnregistered"), this, SLOT(Ask()));
    Ask();
}

void StatusNotifierHostWatch::Ask()
{
    QDBusMessage get = QDBusMessage::createMethodCall(Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get.setArguments({Interface, QStringLiteral("IsStatusNotifierHostRegistered")});
    const quint64 question = ++m_question;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, question](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // No watcher, or one that does not answer: no host shows the item.
        Settle(question, !reply.isError() && reply.value().variant().toBool());
        call->deleteLater();
    });
}

void StatusNotifierHostWatch::Settle(quint64 question, bool present)
{
    if (question != m_question)
        return;
    const bool first = !m_answered;
    m_answered = true;
    if (present != m_present) {
        m_present = present;
        emit PresenceChanged();
    }
    if (first)
        emit FirstAnswer();
}
