/*
 * Hands messages to a sender object living on a separate thread, whose event queue keeps them in
 * the order given. Large replies are also counted by destination under a mutex, since callers read
 * the counts while the thread lowers them. The destructor must let the queue run out, as queued
 * calls use this object's members.
 */
#include "platform/tray/BusSendThread.h"

#include <QMutexLocker>

BusSendThread::BusSendThread()
{
    m_thread.setObjectName(QStringLiteral("bus-send"));
    m_sender = new QObject;
    m_sender->moveToThread(&m_thread);
    m_thread.start();
}

BusSendThread::~BusSendThread()
{
    m_ending = true;
    // Queued after every message given, so each goes out before the thread ends.
    QMetaObject::invokeMethod(m_sender, [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    // The thread has ended, so the sender can be deleted from here.
    delete m_sender;
}

void BusSendThread::Send(const QDBusConnection& bus, const QDBusMessage& message)
{
    QMetaObject::invokeMethod(
        m_sender, [bus, message] { QDBusConnection(bus).send(message); }, Qt::QueuedConnection);
}

void BusSendThread::SendLarge(const QDBusConnection& bus, const QDBusMessage& reply, const QString& destination,
                              std::shared_ptr<const void> held)
{
    {
        // Counted before it is queued, so the thread cannot lower a count not yet raised.
        QMutexLocker lock(&m_mutex);
        ++m_largeWaiting[destination];
    }
    QMetaObject::invokeMethod(
        m_sender,
        [this, bus, reply, destination, held = std::move(held)] {
            if (!m_ending)
                QDBusConnection(bus).send(reply);
            QMutexLocker lock(&m_mutex);
            // Names at zero are removed, or the table would grow with every client that ever
            // asked.
            if (--m_largeWaiting[destination] <= 0)
                m_largeWaiting.remove(destination);
        },
        Qt::QueuedConnection);
}

int BusSendThread::LargeWaiting(const QString& destination) const
{
    QMutexLocker lock(&m_mutex);
    return m_largeWaiting.value(destination);
}
