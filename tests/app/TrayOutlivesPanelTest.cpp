#include "ProgramRun.h"
#include "support/DBusMenuLayout.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/FrozenStatusNotifierWatcher.h"
#include "support/LateStatusNotifierWatcher.h"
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
#include <functional>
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

    // The numbers of the items of the menu the item serves, as a panel reads them; empty where the
    // menu cannot be read.
    QList<int> MenuIds(const QString& item)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(item, "/MenuBar", "com.canonical.dbusmenu", "GetLayout");
        call.setArguments({0, -1, QStringList()});
        QDBusPendingCallWatcher pending(client.asyncCall(call, WaitMs));
        pending.waitForFinished();
        const QDBusMessage reply = pending.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return {};
        QList<int> ids;
        const std::function<void(const DBusMenuLayoutItem&)> collect = [&](const DBusMenuLayoutItem& item) {
            ids.append(item.id);
            for (const DBusMenuLayoutItem& child : item.children)
                collect(child);
        };
        collect(ReadDBusMenuLayout(reply.arguments().at(1).value<QDBusArgument>()));
        return ids;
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

// A panel that ends and stays away with the Phone Book closed: GNOME's is away for as long as the
// screen stays locked, which no wait tells from a panel gone for good, so no window opens by
// itself, however long it stays away; the program goes on answering and, once a panel comes back,
// its item is there again.
TEST_F(TrayOutlivesPanel, APanelThatStaysAwayOpensNoWindow)
{
    auto watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items.isEmpty(); }, ProgramWaitMs));
    const QString name = watcher->items.first();
    QTest::qWait(1000);
    ASSERT_FALSE(PhoneBookShows());
    watcher.reset();
    // Longer than the 8 s after which an earlier build opened the Phone Book.
    QElapsedTimer away;
    away.start();
    while (away.elapsed() < 15000) {
        ASSERT_FALSE(PhoneBookShows()) << "after " << away.elapsed() << " ms away";
        ASSERT_TRUE(Answers());
        QTest::qWait(500);
    }
    watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
    ASSERT_TRUE(watcher->Registered());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher->items.isEmpty() || !running->Running(); }, WaitMs));
    EXPECT_EQ(watcher->items, QStringList{name});
    EXPECT_FALSE(PhoneBookShows());
    EXPECT_TRUE(running->Running()) << running->Errors().toStdString();
}

// An X11 tray, and a panel's watcher that comes just as the program makes its X11 icon: Qt asks the
// bus once, as it makes its first icon, and sends that icon and every later one down its D-Bus
// route for good, where no X11 tray shows it. The program sees that the icon never stands in the
// X11 tray, so no tray counts as showing its item, and the Phone Book is the way in, as at a start
// without a tray.
TEST_F(TrayOutlivesPanel, AWatcherThatComesAsTheX11IconIsMadeLeavesTheStartAWayIn)
{
    const QString before = display.Windows();
    if (!display.StartTray())
        GTEST_SKIP() << "trayer is not installed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.Windows() != before; }, WaitMs)) << "the tray shows";
    QTest::qWait(500);
    LateStatusNotifierWatcher late(bus.Address());
    ASSERT_TRUE(late.Registered());
    Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return PhoneBookShows() || !running->Running(); }, ProgramWaitMs))
        << display.Windows().toStdString() << running->Errors().toStdString();
    EXPECT_GE(late.questions, 2) << "Qt asked the watcher as it made its icon";
    EXPECT_TRUE(running->Running()) << running->Errors().toStdString();
}

// GNOME's AppIndicator extension is the panel's watcher and an X11 tray at once, and GNOME turns it
// off at every screen lock and on at unlock: both go together, and come back together. A lock costs
// nothing: the menu is never built for the X11 tray that is going, it stays on the bus for whoever
// reads it meanwhile, and after the unlock the panel finds every item under the number it had.
TEST_F(TrayOutlivesPanel, AScreenLockLeavesTheMenuAsItWas)
{
    const QString before = display.Windows();
    if (!display.StartTray())
        GTEST_SKIP() << "trayer is not installed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.Windows() != before; }, WaitMs)) << "the tray shows";
    auto watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
    ASSERT_TRUE(watcher->Registered());
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items.isEmpty() || !running->Running(); }, ProgramWaitMs));
    ASSERT_TRUE(running->Running()) << running->Errors().toStdString();
    const QString name = watcher->items.first();
    QTest::qWait(1000);
    const QList<int> ids = MenuIds(name);
    ASSERT_GT(ids.size(), 3);
    for (int lock = 0; lock < 2; ++lock) {
        SCOPED_TRACE(lock);
        watcher.reset();
        display.StopTray();
        QElapsedTimer locked;
        locked.start();
        while (locked.elapsed() < 4000) {
            ASSERT_EQ(MenuIds(name), ids) << "read " << locked.elapsed() << " ms into the lock";
            QTest::qWait(20);
        }
        ASSERT_TRUE(display.StartTray());
        watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
        ASSERT_TRUE(watcher->Registered());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items.isEmpty() || !running->Running(); }, WaitMs));
        QTest::qWait(3000);
        EXPECT_EQ(MenuIds(name), ids) << "read after the unlock";
    }
    EXPECT_FALSE(PhoneBookShows());
    EXPECT_TRUE(running->Running()) << running->Errors().toStdString();
}
