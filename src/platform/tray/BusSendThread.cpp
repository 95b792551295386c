#include "platform/tray/BusSendThread.h"

BusSendThread::BusSendThread()
{
    m_thread.setObjectName(QStringLiteral("bus-send"));
    m_sender = new QObject;
    m_sender->moveToThread(&m_thread);
    m_thread.start();
}

BusSendThread::~BusSendThread()
{
    // Queued after every message given, so each goes out before the thread ends.
    QMetaObject::invokeMethod(m_sender, [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    delete m_sender;
}

void BusSendThread::Send(const QDBusConnection& bus, const QDBusMessage& message, std::shared_ptr<const void> held)
{
    QMetaObject::invokeMethod(
        m_sender,
        [bus, message, held = std::move(held)] { QDBusConnection(bus).send(message); },
        Qt::QueuedConnection);
}
