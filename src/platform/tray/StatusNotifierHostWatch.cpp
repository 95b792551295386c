/*
 * Tracks, without blocking on the bus, whether a host is registered with the StatusNotifier
 * watcher and whether the watcher's name has an owner. A new owner, a host signal or the retry
 * timer leads to Ask, whose reply goes through SetAbsent and then Settle. Questions are numbered,
 * so a late reply to an older one changes nothing. Fields are set before the signals that tell of
 * them, so handlers can read the new state.
 */
#include "platform/tray/StatusNotifierHostWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString Service = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString Path = QStringLiteral("/StatusNotifierWatcher");
const QString Interface = QStringLiteral("org.kde.StatusNotifierWatcher");

// A panel's watcher answers within milliseconds; one that takes longer is frozen or busy, and a
// start that waits for it shows no way into the program meanwhile.
constexpr int AnswerMs = 2000;
// Counted from the failed answer: a watcher that stays silent is asked at 0 s, given up at 2 s and
// asked again at 4 s.
constexpr int AskAgainMs = 2000;

bool NoOwner(const QDBusError& error)
{
    return error.type() == QDBusError::ServiceUnknown
           || error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

} // namespace

StatusNotifierHostWatch::StatusNotifierHostWatch(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{
    if (!m_bus.isConnected()) {
        // Set without a signal, as nothing can be connected yet: the creator has to read
        // Answered() after construction, since FirstAnswer does not come on this path.
        m_answered = true;
        m_absent = true;
        return;
    }
    m_askAgain.setSingleShot(true);
    m_askAgain.setInterval(AskAgainMs);
    connect(&m_askAgain, &QTimer::timeout, this, &StatusNotifierHostWatch::Ask);
    m_watcher = new QDBusServiceWatcher(Service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                if (owner.isEmpty()) {
                    m_askAgain.stop();
                    // Absence goes first, so that a PresenceChanged handler already sees it; the
                    // raised number then discards a reply still on its way.
                    SetAbsent(true);
                    Settle(++m_question, false);
                } else {
                    SetAbsent(false);
                    Ask();
                }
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
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(get, AnswerMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, question](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (question != m_question)
            return;
        // These errors alone prove that the name has no owner; after a timeout m_absent stays as
        // it was.
        if (reply.isError() && NoOwner(reply.error())) {
            SetAbsent(true);
            Settle(question, false);
            return;
        }
        // A watcher that holds its name but does not answer shows no item until it does.
        if (reply.isError())
            m_askAgain.start();
        else
            SetAbsent(false);
        Settle(question, !reply.isError() && reply.value().variant().toBool());
    });
}

void StatusNotifierHostWatch::Settle(quint64 question, bool present)
{
    if (question != m_question)
        return;
    // Remembered before the flag is set: FirstAnswer goes out once, after PresenceChanged.
    const bool first = !m_answered;
    m_answered = true;
    if (present != m_present) {
        m_present = present;
        emit PresenceChanged();
    }
    if (first)
        emit FirstAnswer();
}

void StatusNotifierHostWatch::SetAbsent(bool absent)
{
    if (absent == m_absent)
        return;
    m_absent = absent;
    emit WatcherAbsenceChanged();
}
