#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <memory>

// Sends messages on a bus from a thread of its own, in the order given: a message is turned
// into bytes as it is sent, and a reply of thousands of items (a whole menu) takes longer than
// the event loop may wait.
//
// A large reply is counted against the bus name it goes to until it is written, so a client that
// asks faster than the thread writes can be turned away rather than queue the thread (and the
// program's end) behind it; large replies not yet written when the thread ends are let go, as
// whoever asked is left without the program anyway.
class BusSendThread {
public:
    BusSendThread();
    // Sends what was given (large replies still waiting excepted), then ends the thread.
    ~BusSendThread();
    BusSendThread(const BusSendThread&) = delete;
    BusSendThread& operator=(const BusSendThread&) = delete;

    void Send(const QDBusConnection& bus, const QDBusMessage& message);
    // A large reply to the bus name destination; what its arguments point to is held until it
    // is written.
    void SendLarge(const QDBusConnection& bus, const QDBusMessage& reply, const QString& destination,
                   std::shared_ptr<const void> held);
    // The large replies to destination given and not yet written.
    int LargeWaiting(const QString& destination) const;

private:
    QThread m_thread;
    QObject* m_sender = nullptr;
    std::atomic<bool> m_ending{false};
    mutable QMutex m_mutex;
    QHash<QString, int> m_largeWaiting;
};
