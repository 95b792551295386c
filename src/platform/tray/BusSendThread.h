#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QThread>
#include <memory>

// Sends messages on a bus from a thread of its own, in the order given: a message is turned
// into bytes as it is sent, and a reply of thousands of items (a whole menu) takes longer than
// the event loop may wait. What a message's arguments point to is held until it is sent.
class BusSendThread {
public:
    BusSendThread();
    // Sends what was given, then ends the thread.
    ~BusSendThread();
    BusSendThread(const BusSendThread&) = delete;
    BusSendThread& operator=(const BusSendThread&) = delete;

    void Send(const QDBusConnection& bus, const QDBusMessage& message, std::shared_ptr<const void> held = {});

private:
    QThread m_thread;
    QObject* m_sender = nullptr;
};
