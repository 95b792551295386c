#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

// Whether a StatusNotifier host (the panel of KDE Plasma, GNOME's AppIndicator extension,
// Xfce…) shows status items, kept from what the desktop's watcher announces: its arrival
// and departure on the bus and its host-registered and -unregistered signals, each followed
// by a question answered later. Nothing here waits for the watcher, which may be slow or
// hung: Present() answers at once from the last answer.
class StatusNotifierHostWatch : public QObject {
    Q_OBJECT
public:
    // Follows the watcher on bus, taking no host to be there until the watcher's own answer
    // comes; a bus that is not connected has no host.
    explicit StatusNotifierHostWatch(const QDBusConnection& bus, QObject* parent = nullptr);

    bool Present() const { return m_present; }
    // The watcher answered once (or there is none to ask): Present() is no longer a guess.
    bool Answered() const { return m_answered; }

signals:
    void PresenceChanged();
    void FirstAnswer();

private slots:
    void Ask();

private:
    void Settle(quint64 question, bool present);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    // Only the latest question's answer counts: an earlier one may come later.
    quint64 m_question = 0;
    bool m_present = false;
    bool m_answered = false;
};
