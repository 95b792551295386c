#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

class QDBusServiceWatcher;

// Whether a StatusNotifier host (the panel of KDE Plasma, GNOME's AppIndicator extension,
// Xfce…) shows status items, kept from what the desktop's watcher announces: its arrival
// and departure on the bus and its host-registered and -unregistered signals, each followed
// by a question answered later. Nothing here waits for the watcher, which may be slow or
// hung: Present() answers at once from the last answer, and a question the watcher leaves
// unanswered for a moment counts as "no host" until it answers one asked again.
class StatusNotifierHostWatch : public QObject {
    Q_OBJECT
public:
    // Follows the watcher on bus, taking no host to be there until the watcher's own answer
    // comes; a bus that is not connected has no host.
    explicit StatusNotifierHostWatch(const QDBusConnection& bus, QObject* parent = nullptr);

    bool Present() const { return m_present; }
    // The watcher answered once, or there is none, or it left a question unanswered:
    // Present() is no longer a guess.
    bool Answered() const { return m_answered; }
    // No program owns the watcher's name, as the bus last told: nothing on the bus can take
    // a status item now.
    bool WatcherAbsent() const { return m_absent; }

signals:
    void PresenceChanged();
    void WatcherAbsenceChanged();
    void FirstAnswer();

private slots:
    void Ask();

private:
    void Settle(quint64 question, bool present);
    void SetAbsent(bool absent);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    // The question is asked again while the watcher holds its name and does not answer.
    QTimer m_askAgain;
    // Only the latest question's answer counts: an earlier one may come later.
    quint64 m_question = 0;
    bool m_present = false;
    bool m_answered = false;
    bool m_absent = false;
};
