#include "ProgramRun.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/FrozenStatusNotifierWatcher.h"
#include "support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int WaitMs = 10000;
// Far below what a program that waits for a frozen panel keeps the bus waiting (about 25 s),
// far above what a busy machine adds to an answer.
constexpr int AnswerMs = 5000;

// The program, with the status menu on and its Phone Book closed at the last quit, on an X display
// of its own whose desktop's panel reaches it over a bus of the test's own.
class TrayOutlivesPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        if (display.name.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(bus.IsRunning());
        client = bus.Connect();
        PrepareHome(home);
        if (HasFatalFailure())
            return;
        QFile book(home.filePath("book.vcf"));
        ASSERT_TRUE(book.open(QIODevice::WriteOnly));
        book.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ann Lee;;;\r\nFN:Ann Lee\r\n"
                   "TEL;TYPE=CELL:+1 555 0100\r\nEND:VCARD\r\n");
    }
    void TearDown() override
    {
        if (running)
            EXPECT_EQ(running->Terminate(), 0) << running->Errors().toStdString();
    }

    void Start()
    {
        running = std::make_unique<ProgramRun>(home);
        running->SetEnvironment("QT_QPA_PLATFORM", "xcb");
        running->SetEnvironment("DISPLAY", display.name);
        running->SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
        running->SetEnvironment("TELVANTA_ADDRESS_BOOK", home.filePath("book.vcf"));
        running->SetEnvironment("XDG_CURRENT_DESKTOP", "LXQt");
        running->Start();
    }

    bool PhoneBookShows() { return display.Windows().contains("\"Phone Book - "); }

    // The program answers a request on the bus within AnswerMs (HangUp: no call runs).
    bool Answers()
    {
        QDBusMessage call = QDBusMessage::createMethodCall("com.velnorware.telvanta", DBusService::ObjectPath,
                                                           DBusService::Interface, "HangUp");
        QDBusPendingCallWatcher pending(client.asyncCall(call, AnswerMs));
        QSignalSpy finished(&pending, &QDBusPendingCallWatcher::finished);
        if (!pending.isFinished())
            finished.wait(AnswerMs + 1000);
        return pending.isFinished() && !pending.isError();
    }

    // The menu the item hands the panel, as the panel reads its place.
    QString MenuPath(const QString& item)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                                          "org.freedesktop.DBus.Properties", "Get");
        get.setArguments({"org.kde.StatusNotifierItem", "Menu"});
        QDBusPendingCallWatcher pending(client.asyncCall(get, WaitMs));
        pending.waitForFinished();
        const QDBusMessage reply = pending.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    }

    PrivateDisplay display;
    PrivateBus bus;
    QDBusConnection client{QString()};
    QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
    std::unique_ptr<ProgramRun> running;
};

} // namespace

// GNOME's panel leaves at every screen lock and comes back at unlocking; Xfce's systray and
// LXQt's panel end and start again. The program runs on, and each time its item (and nothing else
// of the program: Qt's own tray icon would register from a connection of its own) registers
// again, once, from the same connection, with its menu.
TEST_F(TrayOutlivesPanel, APanelThatLeavesAndComesBackFindsTheItemEachTime)
{
    auto watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
    ASSERT_TRUE(watcher->Registered());
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items.isEmpty() || !running->Running(); }, ProgramWaitMs));
    ASSERT_TRUE(running->Running()) << running->Errors().toStdString();
    const QString name = watcher->items.first();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        watcher.reset();
        QTest::qWait(1000);
        ASSERT_TRUE(running->Running()) << "the panel left: " << running->Errors().toStdString();
        watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
        ASSERT_TRUE(watcher->Registered());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items.isEmpty() || !running->Running(); }, WaitMs))
            << "the item registers again";
        ASSERT_TRUE(running->Running()) << running->Errors().toStdString();
        QTest::qWait(1000);
        EXPECT_EQ(watcher->items, QStringList{name});
        EXPECT_EQ(MenuPath(name), "/MenuBar");
    }
    EXPECT_FALSE(PhoneBookShows()) << "the panel was never away long";
}

// A frozen panel at a start with the Phone Book closed: the program answers on the bus all along,
// and shows the Phone Book, the way in where no tray shows the item, within moments.
TEST_F(TrayOutlivesPanel, AFrozenPanelHoldsNeitherTheStartNorTheBus)
{
    FrozenStatusNotifierWatcher frozen(bus.Address());
    ASSERT_TRUE(frozen.Registered());
    Start();
    const auto named = [&] { return client.interface()->isServiceRegistered("com.velnorware.telvanta").value(); };
    ASSERT_TRUE(QTest::qWaitFor(named, ProgramWaitMs));
    QElapsedTimer since;
    since.start();
    while (!PhoneBookShows() && since.elapsed() < 4 * WaitMs) {
        ASSERT_TRUE(Answers()) << "after " << since.elapsed() << " ms";
        QTest::qWait(200);
    }
    EXPECT_TRUE(PhoneBookShows()) << display.Windows().toStdString();
    EXPECT_TRUE(Answers());
}

// A panel that ends for good with the Phone Book closed: once the grace has passed, the Phone Book
// shows, as at a start without a tray.
TEST_F(TrayOutlivesPanel, APanelThatEndsForGoodLeavesThePhoneBook)
{
    auto watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items.isEmpty(); }, ProgramWaitMs));
    QTest::qWait(1000);
    ASSERT_FALSE(PhoneBookShows());
    watcher.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return PhoneBookShows() || !running->Running(); }, 3 * WaitMs))
        << display.Windows().toStdString();
    EXPECT_TRUE(running->Running()) << running->Errors().toStdString();
}
