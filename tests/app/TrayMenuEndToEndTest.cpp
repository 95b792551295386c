#include "ProgramRun.h"
#include "support/DBusMenuLabels.h"
#include "support/DBusMenuLayout.h"
#include "support/DBusSignalCount.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/FuseBindMount.h"
#include "support/PrivateBus.h"
#include "support/GeneratedBook.h"
#include "support/StandInPanels.h"
#include "support/TestFiles.h"
#include "support/XfceStandInPanel.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int WaitMs = 10000;

// Contacts of a real phone export, whose names the tray showed without their underscores.
const QStringList Names{"Оля (la_viento)", "Ny_full", "snake_case_name", "AT&T", "Tom & Jerry_Co"};

QByteArray Cards()
{
    QByteArray cards;
    int number = 100;
    for (const QString& name : Names) {
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;" + name.toUtf8() + ";;;\r\nFN:" + name.toUtf8()
                 + "\r\nTEL;TYPE=CELL:+1 555 010-0" + QByteArray::number(++number) + "\r\nEND:VCARD\r\n";
    }
    return cards;
}

using LayoutItem = DBusMenuLayoutItem;

// The first item labelled label in the layout, or none.
const LayoutItem* Find(const LayoutItem& layout, const QString& label)
{
    if (layout.properties.value("label").toString() == label)
        return &layout;
    for (const LayoutItem& child : layout.children) {
        if (const LayoutItem* found = Find(child, label))
            return found;
    }
    return nullptr;
}

// Every item of the layout below its root.
QList<const LayoutItem*> Items(const LayoutItem& layout)
{
    QList<const LayoutItem*> items;
    for (const LayoutItem& child : layout.children) {
        items.append(&child);
        items.append(Items(child));
    }
    return items;
}

QList<int> Ids(const QList<LayoutItem>& items)
{
    QList<int> ids;
    for (const LayoutItem& item : items)
        ids.append(item.id);
    return ids;
}

// The desktop's panel as it reads the program's tray menu over the bus.
class Panel {
public:
    Panel(const QString& busAddress, const QString& item) : item(item)
    {
        bus = QDBusConnection::connectToBus(busAddress, ConnectionName);
    }
    ~Panel() { QDBusConnection::disconnectFromBus(ConnectionName); }

    // Without blocking the event loop, which answers the program's own questions meanwhile.
    QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                      const QList<QVariant>& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(item, path, interface, method);
        call.setArguments(arguments);
        QDBusPendingCallWatcher watcher(bus.asyncCall(call));
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        if (!watcher.isFinished())
            finished.wait(WaitMs);
        return watcher.reply();
    }

    QString MenuPath()
    {
        const QDBusMessage reply = Call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                                        {"org.kde.StatusNotifierItem", "Menu"});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    }

    // The label of every item under parent by its id, each submenu opened as a panel opens
    // it: told it is about to show, then read.
    QMap<int, QString> Labels(const QString& menu, int parent = 0, int depth = 0)
    {
        if (depth > 4)
            return {};
        Call(menu, Interface, "AboutToShow", {parent});
        const QDBusMessage reply = Call(menu, Interface, "GetLayout", {parent, 1, QStringList()});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return {};
        const LayoutItem layout = ReadDBusMenuLayout(reply.arguments().at(1).value<QDBusArgument>());
        QMap<int, QString> labels;
        for (const LayoutItem& child : layout.children) {
            labels.insert(child.id, child.properties.value("label").toString());
            if (child.properties.value("children-display").toString() == "submenu")
                labels.insert(Labels(menu, child.id, depth + 1));
        }
        return labels;
    }

    // A click on the item, as the panel reports it.
    QDBusMessage Click(const QString& menu, int id) { return Event(menu, id, QStringLiteral("clicked")); }

    // An event of the item ("opened", "closed", "clicked"), as the panel reports it.
    QDBusMessage Event(const QString& menu, int id, const QString& event)
    {
        return Call(menu, Interface, "Event", {id, event, QVariant::fromValue(QDBusVariant(0)), 0u});
    }

    // Whether the panel is to read the submenu again.
    bool AboutToShow(const QString& menu, int id)
    {
        return Call(menu, Interface, "AboutToShow", {id}).arguments().value(0).toBool();
    }

    // The whole menu, with the properties named (GNOME's AppIndicator extension names "type" and
    // "children-display" as it reads it after every change), or all.
    LayoutItem WholeMenu(const QString& menu, const QStringList& properties = {"type", "children-display"})
    {
        const QDBusMessage reply = Call(menu, Interface, "GetLayout", {0, -1, properties});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return {};
        return ReadDBusMenuLayout(reply.arguments().at(1).value<QDBusArgument>());
    }

    // Sends a call without waiting for its reply, as a client that asks faster than it reads.
    void Send(const QString& menu, const QString& method, const QList<QVariant>& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(item, menu, Interface, method);
        call.setArguments(arguments);
        bus.send(call);
    }

    // Counts the menu's LayoutUpdated signals, by which a panel learns to read it again.
    std::unique_ptr<DBusSignalCount> LayoutUpdates(const QString& menu)
    {
        return std::make_unique<DBusSignalCount>(bus, item, menu, Interface, "LayoutUpdated");
    }

private:
    static constexpr const char* Interface = "com.canonical.dbusmenu";
    static constexpr const char* ConnectionName = "telvanta-test-panel";
    QDBusConnection bus{QString()};
    QString item;
};

// The program on an X display of its own, on a desktop whose panel shows tray menus itself,
// with the cards above in its address book.
class TrayMenuEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        if (display.name.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(bus.IsRunning());
        watcher = std::make_unique<FakeStatusNotifierWatcher>(bus.Address());
        ASSERT_TRUE(watcher->Registered());

        PrepareHome(home, configure);
        if (HasFatalFailure())
            return;
        if (noDock)
            TestFiles::Write(home.path() + "/config/com.velnorware.telvanta.dock.plist",
                             "<plist version=\"1.0\"><dict><key>LSUIElement</key><true/></dict></plist>");
        WriteBook(book);

        running = std::make_unique<ProgramRun>(home);
        running->SetEnvironment("QT_QPA_PLATFORM", "xcb");
        running->SetEnvironment("DISPLAY", display.name);
        running->SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
        running->SetEnvironment("TELVANTA_ADDRESS_BOOK", home.filePath("book.vcf"));
        running->SetEnvironment("XDG_CURRENT_DESKTOP", desktop);
        running->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items.isEmpty() || !running->Running(); }, WaitMs))
            << "the status item registers with the panel";
        ASSERT_TRUE(running->Running()) << running->Errors().toStdString();
        panel = std::make_unique<Panel>(bus.Address(), watcher->items.first());
        menu = panel->MenuPath();
        ASSERT_FALSE(menu.isEmpty());
    }
    void TearDown() override
    {
        if (running)
            EXPECT_EQ(running->Terminate(), 0);
    }

    void WriteBook(const QByteArray& cards)
    {
        QSaveFile book(home.filePath("book.vcf"));
        ASSERT_TRUE(book.open(QIODevice::WriteOnly));
        book.write(cards);
        ASSERT_TRUE(book.commit());
    }

    bool PhoneBookShows() { return display.Windows().contains("\"Phone Book - "); }

    QByteArray book = Cards();
    QString desktop = QStringLiteral("KDE");
    // The settings' one location, as saved for the program.
    std::function<void(Location&)> configure;
    bool noDock = false;
    PrivateDisplay display;
    PrivateBus bus;
    std::unique_ptr<FakeStatusNotifierWatcher> watcher;
    QTemporaryDir home{QDir::tempPath() + "/telvanta-e2e-XXXXXX"};
    std::unique_ptr<ProgramRun> running;
    std::unique_ptr<Panel> panel;
    QString menu;
};

TEST_F(TrayMenuEndToEnd, ThePanelShowsEveryNameAsTheContactHasIt)
{
    const QMap<int, QString> labels = panel->Labels(menu);
    const QString sent = labels.values().join(" | ");
    QStringList shown;
    for (const QString& label : labels)
        shown.append(PanelShows(label));
    for (const QString& name : Names)
        EXPECT_TRUE(shown.contains(name)) << name.toStdString() << " in " << sent.toStdString();
    EXPECT_TRUE(labels.values().contains("Оля (la__viento)")) << sent.toStdString();

    // Chosen on the panel, the item does what the menu's own item does.
    const int phoneBook = labels.key("Phone Book");
    ASSERT_NE(phoneBook, 0) << sent.toStdString();
    ASSERT_FALSE(PhoneBookShows());
    EXPECT_EQ(panel->Click(menu, phoneBook).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PhoneBookShows(); }, WaitMs)) << display.Windows().toStdString();
}

// The panel read the menu; a card is added and the menu brought up to date; the user then
// clicks a contact as the panel showed it. The click is carried out (the location shows the
// number in the Phone Book window).
TEST_F(TrayMenuEndToEnd, AClickOnAnItemReadBeforeTheBookChangedIsCarriedOut)
{
    const QMap<int, QString> before = panel->Labels(menu);
    const int contact = before.key("Ny__full");
    ASSERT_NE(contact, 0) << before.values().join(" | ").toStdString();

    WriteBook(Cards() + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Added;;;\r\nFN:Added\r\n"
                        "TEL;TYPE=CELL:+1 555 010-0999\r\nEND:VCARD\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Labels(menu).values().contains("Added"); }, WaitMs))
        << "the menu takes the new card";
    ASSERT_FALSE(PhoneBookShows());
    EXPECT_EQ(panel->Click(menu, contact).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PhoneBookShows(); }, WaitMs)) << display.Windows().toStdString();
}

// The panel gets the items' pictures by name, from the user's icons where the program put
// them, never a picture's bytes: those would be encoded anew at every look.
TEST_F(TrayMenuEndToEnd, ThePanelFindsTheItemsPicturesByName)
{
    const int all = panel->Labels(menu).key("All");
    ASSERT_NE(all, 0);
    LayoutItem layout;
    const auto named = [&](const QString& label, const QString& picture) {
        const LayoutItem* item = Find(layout, label);
        return item && item->properties.value("icon-name").toString() == picture;
    };
    // The pictures are put in place aside, one after the other, once the program started.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            layout = panel->WholeMenu(menu, {});
            return named("Ny__full", "telvanta-PersonPic") && named("All", "telvanta-GroupPic")
                   && named("Recent Calls", "telvanta-RecallPic");
        },
        WaitMs))
        << "a contact's, a group's and the recent calls' pictures go by their names";
    for (const LayoutItem* item : Items(layout))
        EXPECT_FALSE(item->properties.contains("icon-data")) << item->properties.value("label").toString().toStdString();

    for (const QString picture : {"PersonPic", "GroupPic", "RecallPic"}) {
        QFile installed(home.path() + "/data/icons/hicolor/16x16/apps/telvanta-" + picture + ".png");
        QFile bundled(TestPaths::AppDir() + "/Contents/Resources/" + picture + ".png");
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << installed.fileName().toStdString();
        ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
        EXPECT_EQ(installed.readAll(), bundled.readAll()) << picture.toStdString();
    }
}

// "All" reaches the panel with its contacts before it opens (GNOME Shell lays a submenu out for
// what it holds as it opens) and keeps them, under the same numbers, when closed; a click on a
// contact the panel showed is carried out, told before or after the close.
TEST_F(TrayMenuEndToEnd, AllReachesThePanelFilledAndKeepsItsContactsWhenClosed)
{
    const QMap<int, QString> labels = panel->Labels(menu);
    const int all = labels.key("All");
    const int contact = labels.key("Ny__full");
    ASSERT_NE(all, 0);
    ASSERT_NE(contact, 0);
    const LayoutItem before = panel->WholeMenu(menu, {});
    const LayoutItem* shown = Find(before, "All");
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->children.size(), Names.size()) << "filled before it opens";

    panel->Event(menu, all, "opened");
    panel->Event(menu, all, "closed");
    const LayoutItem closed = panel->WholeMenu(menu, {});
    const LayoutItem* kept = Find(closed, "All");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->id, all);
    EXPECT_EQ(Ids(kept->children), Ids(shown->children));
    EXPECT_EQ(kept->properties.value("children-display").toString(), "submenu");

    // Clicked, then closed, as the panel tells it when the user picks an item.
    panel->Event(menu, all, "opened");
    ASSERT_FALSE(PhoneBookShows());
    EXPECT_EQ(panel->Click(menu, contact).type(), QDBusMessage::ReplyMessage);
    panel->Event(menu, all, "closed");
    EXPECT_TRUE(QTest::qWaitFor([&] { return PhoneBookShows(); }, WaitMs)) << display.Windows().toStdString();
}

// In a panel that follows GNOME's rules (it never opens a submenu without items and closes one
// whose "children-display" it is sent), "All" opens, closes and opens again, and a click on a
// contact in it is carried out.
TEST_F(TrayMenuEndToEnd, InAPanelThatFollowsGnomesRulesAllOpensAgainAndItsContactsAreCarriedOut)
{
    GnomeStandInPanel gnome(bus.Address(), watcher->items.first(), menu);
    gnome.Attach();
    const int all = gnome.Find("All");
    ASSERT_NE(all, 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(gnome.Open(all)) << "round " << round;
        EXPECT_EQ(gnome.Labels(all).size(), Names.size()) << "round " << round;
        if (round < 2)
            gnome.Close(all);
    }
    EXPECT_EQ(gnome.ItemOf(all).closedByRebuild, 0);
    const int contact = gnome.Find("Ny_full", all);
    ASSERT_NE(contact, 0) << gnome.Labels(all).join(" | ").toStdString();
    ASSERT_FALSE(PhoneBookShows());
    gnome.Click(contact);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PhoneBookShows(); }, WaitMs)) << display.Windows().toStdString();
}

// Xfce's panel tells nothing of the top menu but its question as it opens it. A sync that renames
// a card replaces the card's item; what was replaced is let go as the panel opens the menu again,
// so what the panel reads does not grow sync after sync.
TEST_F(TrayMenuEndToEnd, InAPanelThatOnlyAsksAboutTheTopMenuWhatASyncReplacedIsLetGo)
{
    XfceStandInPanel xfce(bus.Address(), watcher->items.first(), menu);
    xfce.Attach();
    const auto hidden = [&] {
        QStringList labels;
        for (const StandInPanel::Item& item : std::as_const(xfce.items)) {
            if (!item.properties.value("visible", true).toBool())
                labels.append(item.properties.value("label").toString());
        }
        labels.sort();
        return labels;
    };
    const QStringList hiddenAtFirst = hidden();
    for (int round = 1; round <= 3; ++round) {
        const QString name = QStringLiteral("Renamed %1").arg(round);
        WriteBook(Cards() + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;" + name.toUtf8() + ";;;\r\nFN:" + name.toUtf8()
                  + "\r\nTEL;TYPE=CELL:+1 555 010-0999\r\nEND:VCARD\r\n");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                xfce.Settle();
                return xfce.Find(name, xfce.Find("All")) != 0;
            },
            WaitMs))
            << "round " << round << ": " << xfce.Labels(xfce.Find("All")).join(" | ").toStdString();
        ASSERT_TRUE(xfce.Open(0));
    }
    EXPECT_EQ(hidden(), hiddenAtFirst);
    EXPECT_EQ(xfce.Find("Renamed 2", xfce.Find("All")), 0);
}

// On GNOME's desktop, whose shell gives a submenu inside a scrolled submenu no room, with a
// card of two numbers besides.
class TrayMenuEndToEndOnGnome : public TrayMenuEndToEnd {
protected:
    TrayMenuEndToEndOnGnome()
    {
        desktop = QStringLiteral("ubuntu:GNOME");
        book += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Two Numbers;;;\r\nFN:Two Numbers\r\n"
                "TEL;TYPE=CELL:+1 555 010-0201\r\nTEL;TYPE=WORK:+1 555 010-0202\r\nEND:VCARD\r\n";
    }
};

// There the card's numbers stand in "All" as items of their own, and a click on one is carried out.
TEST_F(TrayMenuEndToEndOnGnome, ACardsNumbersStandInAllAsItemsOfTheirOwnAndAreCarriedOut)
{
    GnomeStandInPanel gnome(bus.Address(), watcher->items.first(), menu);
    gnome.Attach();
    const int all = gnome.Find("All");
    ASSERT_TRUE(gnome.Open(all));
    const QStringList shown = gnome.Labels(all);
    EXPECT_TRUE(shown.contains("Two Numbers (mobile)")) << shown.join(" | ").toStdString();
    EXPECT_FALSE(shown.contains("Two Numbers")) << shown.join(" | ").toStdString();
    const int work = gnome.Find("Two Numbers (work)", all);
    ASSERT_NE(work, 0) << shown.join(" | ").toStdString();
    ASSERT_FALSE(PhoneBookShows());
    gnome.Click(work);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PhoneBookShows(); }, WaitMs)) << display.Windows().toStdString();
}

// The shapes of the menu on GNOME: a generated book of so many cards, groups and letters on or
// off, with or without a Dock icon.
struct GnomeShape {
    int cards;
    bool groups, letters, noDock;
};

void PrintTo(const GnomeShape& shape, std::ostream* out)
{
    *out << shape.cards << " cards, groups " << shape.groups << ", letters " << shape.letters << ", no Dock "
         << shape.noDock;
}

class TrayMenuShapesOnGnome : public TrayMenuEndToEndOnGnome, public ::testing::WithParamInterface<GnomeShape> {
protected:
    TrayMenuShapesOnGnome()
    {
        const GnomeShape shape = GetParam();
        book = GeneratedBook(shape.cards);
        noDock = shape.noDock;
        configure = [shape](Location& location) {
            location.LocationName = "Home";
            location.MenuShowGroups = shape.groups;
            location.AlphaMenu = shape.letters;
            auto work = location.Duplicate();
            work->LocationName = "Work";
            Preferences::Locations.append(work);
        };
    }

    // The stand-in panel attached, with the rows of the shell's top menu on the display's
    // 768 px: 710 px below the top bar and the menu's margins, 36 px an item.
    std::unique_ptr<GnomeStandInPanel> Attached()
    {
        auto gnome = std::make_unique<GnomeStandInPanel>(bus.Address(), watcher->items.first(), menu);
        gnome->screenRows = 19;
        gnome->Attach();
        return gnome;
    }

    static QString Label(const StandInPanel& panel, int id)
    {
        return PanelShows(panel.ItemOf(id).properties.value("label").toString());
    }
    static bool IsSubmenu(const StandInPanel& panel, int id)
    {
        return panel.ItemOf(id).properties.value("children-display").toString() == "submenu";
    }
};

// Every submenu of the top menu opens with room, holds no submenu and no more than the shell
// shows without stalling; the top menu fits the screen; a contact chosen in a submenu is carried
// out, or, where the contacts are too many to list, "Show in Phone Book".
TEST_P(TrayMenuShapesOnGnome, EverySubmenuHasRoomAndWhatItOffersIsCarriedOut)
{
    auto gnome = Attached();
    EXPECT_LE(gnome->TopRows(), gnome->screenRows);
    int contact = 0;
    int contactIn = 0;
    int show = 0;
    int showIn = 0;
    for (const int id : gnome->ItemOf(0).children) {
        if (!IsSubmenu(*gnome, id))
            continue;
        const QString label = Label(*gnome, id);
        SCOPED_TRACE(label.toStdString());
        ASSERT_TRUE(gnome->Open(id));
        EXPECT_GT(gnome->RoomOf(id), 0);
        EXPECT_LE(gnome->Labels(id).size(), 200);
        for (const int child : gnome->ItemOf(id).children) {
            EXPECT_FALSE(IsSubmenu(*gnome, child)) << Label(*gnome, child).toStdString();
            EXPECT_TRUE(gnome->Reachable(child)) << Label(*gnome, child).toStdString();
            const bool enabled = gnome->ItemOf(child).properties.value("enabled", true).toBool();
            if (!show && Label(*gnome, child) == "Show in Phone Book") {
                show = child;
                showIn = id;
            }
            if (!contact && enabled && gnome->ItemOf(child).properties.value("type").toString() != "separator"
                && label != "Recent Calls" && label != "Telvanta" && Label(*gnome, child) != "Show in Phone Book") {
                contact = child;
                contactIn = id;
            }
        }
        gnome->Close(id);
    }
    ASSERT_TRUE(contact || show) << "a contact in a submenu, or the Phone Book offered";
    if (!contact) {
        contact = show;
        contactIn = showIn;
    }
    ASSERT_TRUE(gnome->Open(contactIn));
    ASSERT_TRUE(gnome->Reachable(contact));
    ASSERT_FALSE(PhoneBookShows());
    gnome->Click(contact);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PhoneBookShows(); }, WaitMs)) << display.Windows().toStdString();
}

// Without a Dock icon the locations stand in the application's submenu, and one chosen there
// becomes the current location.
TEST_P(TrayMenuShapesOnGnome, ALocationChosenInTheApplicationsSubmenuBecomesCurrent)
{
    if (!GetParam().noDock)
        GTEST_SKIP() << "the locations are in the tray's menu without a Dock icon";
    auto gnome = Attached();
    const int application = gnome->Find("Telvanta");
    ASSERT_TRUE(gnome->Open(application));
    const int work = gnome->Find("Work", application);
    ASSERT_NE(work, 0) << gnome->Labels(application).join(" | ").toStdString();
    ASSERT_TRUE(gnome->Reachable(work));
    EXPECT_EQ(gnome->ItemOf(work).properties.value("toggle-state", 0).toInt(), 0);
    gnome->Click(work);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            gnome->Settle();
            const int now = gnome->Find("Work", gnome->Find("Telvanta"));
            return now && gnome->ItemOf(now).properties.value("toggle-state", 0).toInt() == 1;
        },
        WaitMs));
}

INSTANTIATE_TEST_SUITE_P(Books, TrayMenuShapesOnGnome,
                         ::testing::Values(GnomeShape{50, true, false, true}, GnomeShape{50, false, false, false},
                                           GnomeShape{150, true, true, false}, GnomeShape{150, false, true, true},
                                           GnomeShape{1000, true, false, false}, GnomeShape{1000, false, false, true},
                                           GnomeShape{1000, false, true, false}, GnomeShape{10000, true, true, true},
                                           GnomeShape{10000, false, false, false}));

// A group with more contacts than a submenu holds on GNOME says how many, and shows itself in
// the Phone Book window when asked.
TEST_F(TrayMenuEndToEndOnGnome, AGroupTooLargeSaysHowManyContactsItHoldsAndOpensThePhoneBook)
{
    WriteBook(GeneratedBook(1000));
    GnomeStandInPanel gnome(bus.Address(), watcher->items.first(), menu);
    gnome.Attach();
    const int all = gnome.Find("All");
    // The book grows while the program runs; an open submenu is changed only once it closes, so
    // the panel looks the way a user does: opens All, and closes it again while it is not there yet.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            gnome.Settle();
            if (gnome.Open(all) && gnome.Labels(all).value(0) == QLocale().toString(1000) + " contacts")
                return true;
            gnome.Close(all);
            return false;
        },
        WaitMs))
        << gnome.Labels(all).join(" | ").toStdString();
    const int show = gnome.Find("Show in Phone Book", all);
    ASSERT_NE(show, 0);
    ASSERT_FALSE(PhoneBookShows());
    gnome.Click(show);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PhoneBookShows(); }, WaitMs)) << display.Windows().toStdString();
}

// At 10,000 cards, a client opens the top menu as MATE's panel does (so the submenus it can
// reach are filled for it) and then asks for the whole menu hundreds of times without reading
// the replies: meanwhile the program answers another program on the bus, and SIGTERM ends it.
class TrayMenuEndToEndAtTenThousandCards : public TrayMenuEndToEnd {
protected:
    TrayMenuEndToEndAtTenThousandCards() { book = GeneratedBook(10000); }
};

TEST_F(TrayMenuEndToEndAtTenThousandCards, ABurstOfWholeReadsLeavesTheProgramAnsweringAndEnding)
{
    // Far above the second the program answers in, far below what the burst held it before.
    constexpr int AnswerMs = 5000 * TELVANTA_TEST_TIME_SCALE;
    panel->Event(menu, 0, "opened");
    panel->AboutToShow(menu, 0);
    ASSERT_GT(Items(panel->WholeMenu(menu)).size(), 5000) << "the submenus are filled for the client";
    for (int read = 0; read < 300; ++read)
        panel->Send(menu, "GetLayout", {0, -1, QStringList()});

    QDBusConnection other = QDBusConnection::connectToBus(bus.Address(), "telvanta-test-other-program");
    QDBusMessage hangUp = QDBusMessage::createMethodCall("com.velnorware.telvanta", DBusService::ObjectPath,
                                                         DBusService::Interface, "HangUp");
    QDBusPendingCallWatcher answer(other.asyncCall(hangUp, AnswerMs));
    QSignalSpy finished(&answer, &QDBusPendingCallWatcher::finished);
    if (!answer.isFinished())
        finished.wait(AnswerMs + 1000);
    EXPECT_EQ(answer.reply().type(), QDBusMessage::ReplyMessage) << answer.reply().errorMessage().toStdString();
    QDBusConnection::disconnectFromBus("telvanta-test-other-program");

    // Asked to quit in the midst of a burst.
    for (int read = 0; read < 300; ++read)
        panel->Send(menu, "GetLayout", {0, -1, QStringList()});
    ASSERT_TRUE(running->Signal(SIGTERM));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running->Running(); }, AnswerMs)) << "SIGTERM ends the program";
}

// A number chosen on the panel while the address book's server does not answer (a FUSE mount
// whose server is stopped): the card's file is read aside, so the program goes on answering on
// the bus, and SIGTERM ends it, though a thread of it waits on the server.
TEST(TrayMenuOverAStalledBook, ADialWhileTheBooksServerDoesNotAnswerLeavesTheProgramAnswering)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateDisplay display;
    if (display.name.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir home(QDir::tempPath() + "/telvanta-e2e-XXXXXX");
    const QString served = home.filePath("served");
    ASSERT_TRUE(QDir().mkpath(served));
    QFile book(served + "/book.vcf");
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:alpha\r\nN:Alpha;Ann;;;\r\nTEL;TYPE=CELL:+1 555 0100\r\n"
               "TEL;TYPE=HOME:+1 555 0101\r\nEND:VCARD\r\n");
    book.close();
    FuseBindMount mount(served, home.filePath("mounted"), 0);
    if (!mount.Mounted())
        GTEST_SKIP() << mount.Why().toStdString();
    PrivateBus bus;
    ASSERT_TRUE(bus.IsRunning());
    FakeStatusNotifierWatcher watcher(bus.Address());
    ASSERT_TRUE(watcher.Registered());
    PrepareHome(home);
    if (HasFatalFailure())
        return;

    ProgramRun running(home);
    running.SetEnvironment("QT_QPA_PLATFORM", "xcb");
    running.SetEnvironment("DISPLAY", display.name);
    running.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    running.SetEnvironment("TELVANTA_ADDRESS_BOOK", home.filePath("mounted/book.vcf"));
    running.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items.isEmpty() || !running.Running(); }, WaitMs))
        << "the status item registers with the panel";
    ASSERT_TRUE(running.Running()) << running.Errors().toStdString();
    Panel panel(bus.Address(), watcher.items.first());
    const QString menu = panel.MenuPath();
    ASSERT_FALSE(menu.isEmpty());
    const QMap<int, QString> labels = panel.Labels(menu);
    const int mobile = labels.key("mobile");
    ASSERT_NE(mobile, 0) << labels.values().join(" | ").toStdString();

    ASSERT_TRUE(mount.Stall());
    EXPECT_EQ(panel.Click(menu, mobile).type(), QDBusMessage::ReplyMessage);
    QTest::qWait(1000);
    EXPECT_FALSE(panel.MenuPath().isEmpty()) << "the program answers on the bus while the card is read";
    EXPECT_EQ(running.Terminate(), 0) << "SIGTERM ends the program whatever a thread of it waits on: "
                                      << running.Errors().toStdString();
}

} // namespace
