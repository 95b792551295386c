#include "platform/tray/TrayStatusItem.h"

#include "platform/tray/StatusNotifierItem.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/DBusMenuLayout.h"
#include "support/FrozenStatusNotifierWatcher.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int WaitMs = 10000;

QIcon Filled(Qt::GlobalColor colour)
{
    QPixmap pixmap(20, 22);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The picture the panel is given.
qint64 ShownIcon(const TrayStatusItem& item) { return item.findChild<StatusNotifierItem*>()->Icon().cacheKey(); }

// The status item in the menu bar of a desktop whose panel shows status items over its own bus.
class TrayOnABus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.IsRunning());
        connection = bus.Connect();
        panel = bus.Connect();
    }

    // A panel's watcher starts and the item, shown with a menu, registers with it.
    void ShowWithPanel()
    {
        watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
        ASSERT_TRUE(watcher->Registered());
        item = std::make_unique<TrayStatusItem>(connection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->Available(); }, WaitMs));
        menu = new QMenu;
        menu->addAction("Phone Book");
        menu->addAction("Dial Clipboard");
        item->SetMenu(menu);
        item->Show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watcher->items.size() == 1; }, WaitMs));
    }

    // The numbers of the top menu's items as a panel reads them from outside; empty where the
    // menu cannot be read.
    QList<int> MenuIds()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(connection.baseService(), "/MenuBar",
                                                           "com.canonical.dbusmenu", "GetLayout");
        call.setArguments({0, -1, QStringList()});
        QDBusPendingCallWatcher pending(panel.asyncCall(call, WaitMs));
        // The item answers on this thread: the call is waited for with the event loop running.
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, WaitMs + 1000) || pending.isError())
            return {};
        const QDBusMessage reply = pending.reply();
        if (reply.arguments().size() < 2)
            return {};
        QList<int> ids;
        for (const DBusMenuLayoutItem& child : ReadDBusMenuLayout(reply.arguments().at(1).value<QDBusArgument>()).children)
            ids.append(child.id);
        return ids;
    }

    // A click on the item as a panel tells it.
    void Click(const QString& member)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(watcher->items.first(), "/StatusNotifierItem",
                                                           "org.kde.StatusNotifierItem", member);
        call.setArguments({20, 30});
        panel.asyncCall(call);
    }

    PrivateBus bus;
    QDBusConnection connection{QString()};
    QDBusConnection panel{QString()};
    std::unique_ptr<FakeStatusNotifierWatcher> watcher;
    std::unique_ptr<TrayStatusItem> item;
    QPointer<QMenu> menu;
};

} // namespace

TEST(TrayStatusItem, AlternateImageShowsWhileTheMenuIsOpenInHighlightMode)
{
    TrayStatusItem item;
    const QIcon image = Filled(Qt::black);
    const QIcon alternate = Filled(Qt::white);
    item.SetImage(image);
    item.SetAlternateImage(alternate);
    auto* menu = new QMenu;
    item.SetMenu(menu);

    emit menu->aboutToShow();
    EXPECT_EQ(ShownIcon(item), image.cacheKey()) << "highlight mode is off";
    emit menu->aboutToHide();

    item.SetHighlightMode(true);
    emit menu->aboutToShow();
    EXPECT_EQ(ShownIcon(item), alternate.cacheKey());
    // A new frame of the call animation arrives while the menu is open.
    const QIcon nextAlternate = Filled(Qt::gray);
    item.SetAlternateImage(nextAlternate);
    EXPECT_EQ(ShownIcon(item), nextAlternate.cacheKey());
    emit menu->aboutToHide();
    EXPECT_EQ(ShownIcon(item), image.cacheKey());
}

TEST(TrayStatusItem, ReplacedAndClosedMenusAreReleased)
{
    TrayStatusItem item;
    QPointer<QMenu> first = new QMenu;
    item.SetMenu(first);
    item.Show();
    EXPECT_TRUE(item.InMenuBar());

    QPointer<QMenu> second = new QMenu;
    item.SetMenu(second);
    EXPECT_EQ(item.Menu(), second);
    // The old menu may be the one whose item started the rebuild: it goes after the event.
    EXPECT_TRUE(first);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    item.Close();
    EXPECT_FALSE(item.InMenuBar());
    EXPECT_EQ(item.Menu(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
}

TEST(TrayStatusItem, OffscreenDesktopHasNoTray)
{
    TrayStatusItem item;
    EXPECT_FALSE(item.Available());
}

// GNOME's panel leaves at every screen lock and comes back at unlocking; Xfce's and LXQt's end
// and start again. Each time the item registers again, once, and keeps the
// menu the panel read; Qt's tray icon, which would take Qt's D-Bus route, is never made while a
// watcher is on the bus.
TEST_F(TrayOnABus, APanelThatLeavesAndComesBackGetsTheSameItemAgainEachTime)
{
    ShowWithPanel();
    const QString name = watcher->items.first();
    EXPECT_EQ(name, connection.baseService());
    EXPECT_EQ(item->findChild<QSystemTrayIcon*>(), nullptr);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        watcher.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !item->Available(); }, WaitMs));
        EXPECT_TRUE(item->InMenuBar());
        EXPECT_EQ(item->Menu(), menu.data()) << "the menu stays while the panel is away";
        watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
        ASSERT_TRUE(watcher->Registered());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items.isEmpty(); }, WaitMs)) << "registered again";
        EXPECT_TRUE(QTest::qWaitFor([&] { return item->Available(); }, WaitMs));
        QTest::qWait(200);
        EXPECT_EQ(watcher->items, QStringList{name}) << "one registration, from the item's connection";
        EXPECT_EQ(item->Menu(), menu.data());
    }
}

// A frozen panel: the item is made and shown without waiting for it, the start learns within a
// moment that no tray shows it, and once the panel thaws the item is in it.
TEST_F(TrayOnABus, AFrozenPanelHoldsNothingAndGetsTheItemOnceItThaws)
{
    FrozenStatusNotifierWatcher frozen(bus.Address());
    ASSERT_TRUE(frozen.Registered());
    item = std::make_unique<TrayStatusItem>(connection);
    bool known = false;
    item->WhenAvailabilityKnown([&] { known = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return known; }, WaitMs)) << "the start waits for the frozen panel";
    EXPECT_FALSE(item->Available());
    EXPECT_EQ(item->findChild<QSystemTrayIcon*>(), nullptr) << "Qt's icon would ask the watcher and wait";
    item->SetMenu(new QMenu);
    item->Show();

    frozen.Thaw();
    EXPECT_TRUE(QTest::qWaitFor([&] { return item->Available(); }, WaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frozen.Watcher().items.size() == 1; }, WaitMs));
}

// LXQt's and MATE's panels send Activate for a left click and show nothing; a panel that holds no
// menu of the item's sends ContextMenu. The status menu opens.
TEST_F(TrayOnABus, AClickThePanelAnswersWithNoMenuOpensTheStatusMenu)
{
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains("GNOME", Qt::CaseInsensitive))
        GTEST_SKIP() << "GNOME's panel opens the menu itself at a click";
    ShowWithPanel();
    for (const QString member : {"Activate", "SecondaryActivate", "ContextMenu"}) {
        SCOPED_TRACE(member.toStdString());
        ASSERT_FALSE(menu->isVisible());
        Click(member);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, WaitMs));
        menu->hide();
    }
}

// GNOME turns its extension off at every screen lock and on at unlock, its watcher with it, and a
// panel may restart in a moment. Throughout, the menu stays on the bus for whoever reads it, its
// items keep their numbers, and the program hears of a tray gone and back only where the panel
// stayed away longer than a moment.
TEST_F(TrayOnABus, APanelAwayForAMomentOrForALockFindsTheMenuAsItWas)
{
    struct Case {
        const char* what;
        bool long_;
    };
    const Case cases[] = {{"away for a moment", false}, {"away for a screen lock", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        item.reset();
        watcher.reset();
        ShowWithPanel();
        int changes = 0;
        item->WhenAvailabilityChanges([&] { ++changes; });
        const QList<int> ids = MenuIds();
        ASSERT_EQ(ids.size(), 2);

        watcher.reset();
        if (c.long_) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !item->Available(); }, WaitMs));
            EXPECT_EQ(changes, 1);
        } else {
            QTest::qWait(250); // far less than a route must stay before the item takes it
        }
        EXPECT_EQ(MenuIds(), ids) << "read while the panel is away";
        watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
        ASSERT_TRUE(watcher->Registered());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items.isEmpty(); }, WaitMs)) << "registered again";
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->Available(); }, WaitMs));
        EXPECT_EQ(MenuIds(), ids) << "read once the panel is back";
        if (c.long_)
            EXPECT_EQ(changes, 2);
    }
}

// A panel's watcher hands its name to the next without the name ever going without an owner: one
// queued behind it (as g_bus_own_name without DO_NOT_QUEUE does) gets it as the first ends, or
// one takes it with replacement. Each new owner gets the item.
TEST_F(TrayOnABus, EveryNewOwnerOfTheWatchersNameGetsTheItem)
{
    using Taking = FakeStatusNotifierWatcher::Taking;
    for (const Taking taking : {Taking::Queued, Taking::Replacing}) {
        SCOPED_TRACE(taking == Taking::Queued ? "queued" : "replacing");
        item.reset();
        watcher.reset();
        ShowWithPanel();
        auto next = std::make_unique<FakeStatusNotifierWatcher>(bus.Address(), taking);
        ASSERT_TRUE(next->Registered());
        if (taking == Taking::Queued) {
            EXPECT_FALSE(next->OwnsName());
            watcher.reset();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return next->OwnsName(); }, WaitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !next->items.isEmpty(); }, WaitMs)) << "no registration";
        QTest::qWait(200);
        EXPECT_EQ(next->items, QStringList{connection.baseService()});
        EXPECT_TRUE(item->Available());
        watcher = std::move(next);
    }
}
