#include "platform/Attention.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 5000;
constexpr uint kNotificationId = 7;

// The desktop's notification server, as far as the attention request uses it.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    uint Notify(const QString&, uint, const QString&, const QString&, const QString& body,
                const QStringList&, const QVariantMap& hints, int)
    {
        bodies.append(body);
        urgencies.append(hints.value("urgency"));
        return kNotificationId;
    }
    void CloseNotification(uint id) { closed.append(id); }

public:
    QStringList bodies;
    QVariantList urgencies;
    QList<uint> closed;
};

// The server answers on a second connection to the private session bus, as the
// desktop's own would.
class AttentionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        server = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "attention-test-server"));
        if (!server->registerService("org.freedesktop.Notifications"))
            GTEST_SKIP() << "a notification server already runs on this bus";
        ASSERT_TRUE(server->registerObject("/org/freedesktop/Notifications", &notifications,
                                           QDBusConnection::ExportAllSlots));
    }
    void TearDown() override
    {
        if (server) {
            server->unregisterObject("/org/freedesktop/Notifications");
            server->unregisterService("org.freedesktop.Notifications");
        }
        server.reset();
        QDBusConnection::disconnectFromBus("attention-test-server");
    }

    FakeNotifications notifications;
    std::unique_ptr<QDBusConnection> server;
};

// One test, since the bus holds one notification server and tests run side by side.
TEST_F(AttentionTest, RequestShowsAnUrgentNotificationUntilItIsReleased)
{
    const QString message = "Telvanta need your attention. Please check.";
    auto request = Attention::Current().RequestAttention(message);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.bodies.isEmpty(); }, kWaitMs));
    EXPECT_EQ(notifications.bodies, QStringList{message});
    EXPECT_EQ(notifications.urgencies.first().toInt(), 2);
    // Give the answer with the id time to arrive while the request stands.
    QTest::qWait(100);
    EXPECT_TRUE(notifications.closed.isEmpty()) << "withdrawn while the request stands";

    request.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.closed.isEmpty(); }, kWaitMs));
    EXPECT_EQ(notifications.closed, QList<uint>{kNotificationId});

    // Released before the server has answered: withdrawn once the answer is in.
    notifications.closed.clear();
    Attention::Current().RequestAttention("Please check.").reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.closed.isEmpty(); }, kWaitMs));
    EXPECT_EQ(notifications.bodies, QStringList({message, "Please check."}));
    EXPECT_EQ(notifications.closed, QList<uint>{kNotificationId});
}

} // namespace

#include "AttentionTest.moc"
