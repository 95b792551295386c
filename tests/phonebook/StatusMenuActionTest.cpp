#include "StatusMenuFixture.h"

#include "app/AppleEventFixture.h"
#include "dialing/RecentCallsFile.h"
#include "phonebook/PhoneBookSelectionView.h"
#include "phonebook/StatusMenuTags.h"
#include "platform/tray/ExportedMenu.h"
#include "platform/numbers/PhoneText.h"
#include "settings/DialRules.h"
#include "settings/NumberCleaning.h"
#include "support/AddressBookFile.h"
#include "support/DBusMenuLabels.h"
#include "support/PrivateBus.h"
#include "support/RecordingDesktopServices.h"
#include "support/StandInPanels.h"
#include "support/TestFiles.h"
#include "support/VisualOrder.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>


// A card's number is dialled once its file has been read on a thread aside: the event loop
// runs until what the dial leaves holds, or a bound passes.
template <typename Done>
bool AfterTheCardIsRead(Done done)
{
    return QTest::qWaitFor(done, 5000 * TELVANTA_TEST_TIME_SCALE);
}

namespace {

// The Phone Book window's lists as the status menu sees them: the rows of each group-list
// row, five columns each; what is done to it goes into a shared event list.
class ListWindow : public PhoneBookSelectionView {
public:
    explicit ListWindow(QStringList& events) : events(events) { SetCurrent(this); }
    ~ListWindow() override { SetCurrent(nullptr); }

    void SelectGroupRow(qint32 row) override
    {
        group = row;
        events << QStringLiteral("group %1").arg(row);
    }
    void ClearSearch() override { events << "clear search"; }
    qint32 ListRowCount() const override { return qint32(rows.value(group).size()); }
    QString ListCell(qint32 row, qint32 column) const override
    {
        return rows.value(group).at(row).at(column);
    }
    // A row's card, where the row gives one after its ID.
    AddressBookContactRef ListRowCard(qint32 row) const override { return cards.value(group).value(row); }
    void SelectListRowAtTop(qint32 row) override { events << QStringLiteral("select %1").arg(row); }
    void FocusDialFieldAtEnd() override { events << "focus"; }

    QHash<qint32, QList<QStringList>> rows;
    QHash<qint32, QList<AddressBookContactRef>> cards; // by row, where the row has a card
    qint32 group = -1;
    QStringList& events;
};

class StatusMenuActionTest : public AppleEventFixture {
protected:
    void SetUp() override
    {
        AppleEventFixture::SetUp();
        saved = SubsystemServices::Current();
        SubsystemServices& services = SubsystemServices::Current();
        services.isMainWDOpen = [this] { return windowOpen; };
        services.ShowPhoneBookWindow = [this] {
            events() << "show window";
            windowOpen = true;
        };
        services.OpenicalScheduleWD = [this](const QString& name, const QString& number) {
            events() << "ical " + name + " | " + number;
        };
        services.OpenSMSsendWD = [this](const QString& name, const QString& number) {
            events() << "sms " + name + " | " + number;
        };
        services.ShowAboutWindow = [this](bool credits) { events() << QStringLiteral("about %1").arg(credits); };
        services.ShowPreferencesWindow = [this] { events() << "preferences"; };
        services.ShowSetupAssistant = [this] { events() << "setup"; };
        services.ShowInstallPluginWindowModal = [this] { events() << "plug-in"; };
        services.ShowLogWindow = [this] { events() << "log"; };
        window = std::make_unique<ListWindow>(events());
        window->rows[1] = {{"Acme Corp", "work", "555-0200", "2", "acme"},
                           {"John Smith", "work", "+1 (555) 010-0001", "1", "smith"},
                           {"", "mobile", "555-0102", "1", "SMITH"}};
        window->rows[0] = {{"Other", "main", "555 0999", "1", "other"},
                           {"555 0999", "main", "555 0999", "0", ""},
                           {"John Smith", "work", "+1 (555) 010-0001", "1", ""}};
        Globals::RecentNumbers = {{1, "John Smith", "work", "+1 (555) 010-0001", "smith"},
                                  {0, "555 0999", "main", "555 0999", ""}};
        location().LogCalls = true;
        Build();
    }
    void TearDown() override
    {
        window.reset();
        world.reset();
        SubsystemServices::Current() = saved;
        QGuiApplication::clipboard()->clear();
        AppleEventFixture::TearDown();
    }

    void Build()
    {
        StatusMenu::InstallServices();
        Globals::RefreshStatusMenu(false);
        attention->events->clear();
    }

    QStringList& events() { return *attention->events; }

    static void SetFlags(Location& l, bool show, bool dial, bool clip, bool card, bool schedule,
                         bool sms)
    {
        l.menuActionShow = show;
        l.menuActionDial = dial;
        l.menuActionClip = clip;
        l.menuActionCard = card;
        l.menuActionSchedule = schedule;
        l.menuActionSMS = sms;
    }

    static QString DialLine(const QString& label, const QString& number)
    {
        return "Dial " + label + "\t" + Globals::ParsePrefix(Globals::CleanNumber(number), 0);
    }

    std::unique_ptr<StatusMenuWorld> world = std::make_unique<StatusMenuWorld>();
    std::unique_ptr<ListWindow> window;
    ScopedRecordingDesktopServices desktop;
    SubsystemServices saved;
    bool windowOpen = false;
};

TEST_F(StatusMenuActionTest, ContactNumberRunsTheLocationsActionsInOrder)
{
    struct Case {
        const char* what;
        QStringList path;
        std::function<void(Location&)> set;
        QStringList events;
        QStringList dialled;
        QList<RecentCallEntry> recent;
        QString clipboard;
        QStringList opened;
    };
    const QString smith = "John Smith (Acme)";
    const QList<RecentCallEntry> before = Globals::RecentNumbers;
    const QList<Case> cases = {
        {"defaults: shown in its group, nothing dialled", {"Work", smith, "mobile"},
         [](Location&) {},
         {"show window", "clear search", "group 2", "front"}, {}, before, "", {}},
        {"shown in All: the number with its ID, compared ignoring case", {"All", smith, "mobile"},
         [](Location&) {},
         {"show window", "clear search", "group 1", "select 2", "focus", "front"}, {}, before, "", {}},
        {"every action on a phone item: its contact's name and its own label",
         {"All", smith, "mobile"},
         [](Location& l) { SetFlags(l, true, true, true, true, true, true); },
         {"show window", "clear search", "group 1", "select 2", "focus", "front",
          "ical " + smith + " (mobile) | 555-0102", "sms " + smith + " (mobile) | 5550102"},
         {DialLine(smith + " (mobile)", "555-0102")},
         QList<RecentCallEntry>{{1, smith, "mobile", "555-0102", "smith"}} + before,
         "555-0102",
         {DesktopServices::FileURL(world->CardFile())}},
        {"a contact's one number is recorded as main, the number as stored",
         {"All", "Acme Corp"},
         [](Location& l) { SetFlags(l, false, true, true, false, false, false); },
         {}, {DialLine("Acme Corp (main)", "555-0200")},
         QList<RecentCallEntry>{{2, "Acme Corp", "main", "555-0200", "acme"}} + before,
         "555-0200", {}},
        {"a busy modem skips the dial and nothing else", {"All", "Acme Corp"},
         [](Location& l) {
             SetFlags(l, false, true, true, false, false, false);
             CallSession::Current().Enter(CallSession::State::OpeningPort);
         },
         {}, {}, before, "555-0200", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Globals::RecentNumbers = before;
        windowOpen = false;
        SetFlags(location(), true, false, false, false, false, false);
        c.set(location());
        Build();
        QGuiApplication::clipboard()->clear();
        desktop->opened.clear();
        MyCocoaMenuItemMBS* item = world->Item(c.path);
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_TRUE(AfterTheCardIsRead([&] { return Dialled() == c.dialled; }));
        EXPECT_EQ(events(), c.events);
        EXPECT_EQ(Dialled(), c.dialled);
        EXPECT_EQ(Globals::RecentNumbers, c.recent);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(desktop->opened, c.opened);
        EXPECT_TRUE(alerts->requests.isEmpty());
        CallSession::Current().Enter(CallSession::State::Idle);
    }
}

// A card with two numbers under one label, the second rewritten a moment before its item is
// chosen: the address book has heard of the change, the menu not yet. The item dials the
// number it showed where the card still holds it; a number edited or gone is told, not dialled
// as another.
TEST_F(StatusMenuActionTest, APhoneOfACardEditedAMomentAgoIsDialledAsItIsNow)
{
    const QByteArray before = "BEGIN:VCARD\nVERSION:3.0\nUID:lee\nN:Lee;Ann;;;\n"
                              "TEL;TYPE=CELL:+99 111 1111\nTEL;TYPE=CELL:+99 222 2222\n"
                              "TEL;TYPE=CELL:+99 444 4444\nEND:VCARD\n";
    const QByteArray after = "BEGIN:VCARD\nVERSION:3.0\nUID:lee\nN:Lee;Ann;;;\n"
                             "TEL;TYPE=CELL:+99 111 1111\nTEL;TYPE=CELL:+99 333 3333\nEND:VCARD\n";
    const struct {
        const char* what;
        int item; // among the card's items: three, all titled "mobile"
        QStringList dialled;
        QString told;
    } cases[] = {
        {"the first, unchanged", 0, {DialLine("Ann Lee (mobile)", "+99 111 1111")}, ""},
        {"the second, edited", 1, {}, "The number of Ann Lee (mobile) has changed."},
        {"the third, gone", 2, {}, "The number of Ann Lee (mobile) has changed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset(); // a world restores what it replaced: one at a time
        world = std::make_unique<StatusMenuWorld>(before);
        Fresh();
        Globals::RecentNumbers.clear();
        SetFlags(location(), false, true, false, false, false, false);
        Build();
        ASSERT_NE(world->Find({"All", "Ann Lee"}), nullptr);
        const QList<QAction*> phones = world->Find({"All", "Ann Lee"})->menu()->actions();
        ASSERT_EQ(phones.size(), 3);
        auto* item = qobject_cast<MyCocoaMenuItemMBS*>(phones.at(c.item));
        ASSERT_NE(item, nullptr);

        QSignalSpy heard(&AddressBook::Current(), &AddressBook::Notification);
        QFile file(world->dir.filePath("contacts.vcf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(after);
        file.close();
        ASSERT_TRUE(heard.wait(5000 * TELVANTA_TEST_TIME_SCALE));
        item->trigger();
        EXPECT_TRUE(AfterTheCardIsRead([&] {
            return Dialled() == c.dialled && alerts->requests.size() == (c.told.isEmpty() ? 0 : 1);
        }));
        EXPECT_EQ(Dialled(), c.dialled);
        QCoreApplication::processEvents();
        ASSERT_EQ(alerts->requests.size(), c.told.isEmpty() ? 0 : 1);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(alerts->requests.first().error, c.told);
            EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
        }
    }
}

// An item of a card's number as a tray's panel shows it: a card of one number stands as its
// name; of several, each number stands under its label, in the card's submenu where the panel
// shows nested submenus, else as "Name (label)" in the group's. nth counts the card's numbers
// of that label, from 1.
struct ShownNumber {
    QString card;
    QString label;
    int nth = 1;
};

// The panel's item of number in "All", each submenu on the way opened as the panel opens it;
// 0 where it shows none. A label is matched by its beginning, so that an item that adds the
// number to its label is found as well.
int PanelItemOf(StandInPanel& panel, const ShownNumber& number)
{
    const int all = panel.Find("All");
    if (all == 0 || !panel.Open(all))
        return 0;
    const auto nth = [&](int parent, const QString& begins, int n) {
        for (const int child : panel.items.value(parent).children) {
            const StandInPanel::Item& item = panel.items.value(child);
            if (item.properties.value("visible", true).toBool()
                && PanelShows(item.properties.value("label").toString()).startsWith(begins) && --n == 0)
                return child;
        }
        return 0;
    };
    if (number.label.isEmpty())
        return panel.Find(number.card, all);
    if (const int apart = nth(all, number.card + " (" + number.label, number.nth))
        return apart;
    const int card = panel.Find(number.card, all);
    return card != 0 && panel.Open(card) ? nth(card, number.label, number.nth) : 0;
}

// The menu's item of number, as PanelItemOf finds the panel's: where it stands now, among the
// items that show.
MyCocoaMenuItemMBS* MenuItemOf(const StatusMenuWorld& world, const ShownNumber& number)
{
    QAction* all = world.Find({"All"});
    if (!all || !all->menu())
        return nullptr;
    const auto nth = [](const QMenu& menu, const QString& begins, int n) -> QAction* {
        for (QAction* action : StatusMenuWorld::Shown(menu)) {
            if (action->text().startsWith(begins) && --n == 0)
                return action;
        }
        return nullptr;
    };
    if (number.label.isEmpty())
        return world.Item({"All", number.card});
    QAction* found = nth(*all->menu(), number.card + " (" + number.label, number.nth);
    if (!found) {
        QAction* card = world.Find({"All", number.card});
        found = card && card->menu() ? nth(*card->menu(), number.label, number.nth) : nullptr;
    }
    return qobject_cast<MyCocoaMenuItemMBS*>(found);
}

// The tray's panel reads the menu, the book changes and the menu is rebuilt, then the user
// clicks what the panel showed. The panel knows an item by a number that lives as long as
// the item, so the item it read must still be there and carry out the click: the number it
// showed, wherever that now stands in the card, or, where the card no longer holds it (gone,
// or edited), a word why nothing was dialled; never a number the user was not shown, such as
// one that a sync put in the place of the number shown. Both ways a panel shows a card's
// numbers, each read as such a panel reads it: GNOME's, and one that asks before each
// submenu shows.
TEST_F(StatusMenuActionTest, AnItemReadBeforeARebuildCarriesOutTheClick)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    const auto card = [](const QByteArray& uid, const QByteArray& name, const QByteArray& numbers) -> QByteArray {
        return "BEGIN:VCARD\nVERSION:3.0\nUID:" + uid + "\nN:" + name + ";;;\n" + numbers + "END:VCARD\n";
    };
    const QByteArray lee = card("lee", "Lee;Ann", "TEL;TYPE=CELL:+99 111 1111\n");
    const QByteArray kim = card("kim", "Kim;Bo", "TEL;TYPE=CELL:+99 555 0001\nTEL;TYPE=WORK:+99 555 0002\n");
    const QByteArray ott = card("ott", "Ott;Di", "TEL;TYPE=HOME:+99 888 8888\n")
                           + card("pym", "Pym;Ed", "TEL;TYPE=HOME:+99 999 9999\n");
    // A card of two numbers under one label, and one under another.
    const auto roe = [&](const QByteArray& numbers) { return card("roe", "Roe;Cy", numbers); };
    const QByteArray mobiles = "TEL;TYPE=CELL:+99 777 1111\nTEL;TYPE=CELL:+99 777 2222\n";
    const QByteArray home = "TEL;TYPE=HOME:+99 777 5555\n";
    const QByteArray before = lee + kim + roe(mobiles + home) + ott;
    const QByteArray kimEdited = card("kim", "Kim;Bo", "TEL;TYPE=CELL:+99 555 0001\nTEL;TYPE=WORK:+99 555 0003\n");
    const QByteArray leeEdited = card("lee", "Lee;Ann", "TEL;TYPE=CELL:+99 111 2222\n");
    const QByteArray leeRenamed = card("lee", "Zorn;Ann", "TEL;TYPE=CELL:+99 111 1111\n");
    const QByteArray others = lee + kim + ott;
    const auto roeChanged = [&](const QByteArray& numbers) { return others + roe(numbers); };
    const QString roeChangedTold = "The number of Cy Roe (mobile) has changed.";
    const struct {
        const char* what;
        ShownNumber clicked;
        QByteArray after;
        bool stillShown; // the item itself, rather than a new one for its entry
        QStringList dialled;
        QString told;
    } cases[] = {
        {"an untouched card, while another changed", {"Di Ott", ""}, leeEdited + kimEdited + ott + roe(mobiles + home),
         true, {DialLine("Di Ott (main)", "+99 888 8888")}, ""},
        {"a card whose number was edited", {"Ann Lee", ""}, leeEdited + kimEdited + ott, false, {},
         "The number of Ann Lee (main) has changed."},
        {"a number of a card of several, edited", {"Bo Kim", "work"}, leeEdited + kimEdited + ott, false, {},
         "The number of Bo Kim (work) has changed."},
        {"the other number of that card, untouched", {"Bo Kim", "mobile"}, leeEdited + kimEdited + ott, true,
         {DialLine("Bo Kim (mobile)", "+99 555 0001")}, ""},
        {"a card renamed, which moves past two others", {"Ann Lee", ""}, kimEdited + ott + leeRenamed, false,
         {DialLine("Ann Lee (main)", "+99 111 1111")}, ""},
        {"a card removed", {"Ann Lee", ""}, kimEdited + ott, false, {}, "The number of Ann Lee (main) has changed."},
        {"the number shown removed, another of its label after it", {"Cy Roe", "mobile", 1},
         roeChanged("TEL;TYPE=CELL:+99 777 2222\n" + home), false, {}, roeChangedTold},
        {"a number of its label before the one shown removed", {"Cy Roe", "mobile", 2},
         roeChanged("TEL;TYPE=CELL:+99 777 2222\n" + home), true, {DialLine("Cy Roe (mobile)", "+99 777 2222")}, ""},
        {"a number of its label after the one shown removed", {"Cy Roe", "mobile", 1},
         roeChanged("TEL;TYPE=CELL:+99 777 1111\n" + home), true, {DialLine("Cy Roe (mobile)", "+99 777 1111")}, ""},
        {"a number of its label inserted before the one shown", {"Cy Roe", "mobile", 1},
         roeChanged("TEL;TYPE=CELL:+99 777 3333\n" + mobiles + home), true,
         {DialLine("Cy Roe (mobile)", "+99 777 1111")}, ""},
        {"a number of its label inserted before the only one of it", {"Bo Kim", "mobile"},
         lee + ott + roe(mobiles + home) + card("kim", "Kim;Bo", "TEL;TYPE=CELL:+99 555 0009\n"
                                                                  "TEL;TYPE=CELL:+99 555 0001\nTEL;TYPE=WORK:+99 555 0002\n"),
         true, {DialLine("Bo Kim (mobile)", "+99 555 0001")}, ""},
        {"a number of another label inserted before the one shown", {"Cy Roe", "mobile", 1},
         roeChanged("TEL;TYPE=HOME:+99 777 3333\n" + mobiles + home), true,
         {DialLine("Cy Roe (mobile)", "+99 777 1111")}, ""},
        {"a number of its label inserted before the one shown, numbers of another label between them", {"Cy Roe", "home"},
         roeChanged("TEL;TYPE=HOME:+99 777 3333\n" + mobiles + home), true,
         {DialLine("Cy Roe (home)", "+99 777 5555")}, ""},
        {"the number shown edited at its place", {"Cy Roe", "mobile", 1},
         roeChanged("TEL;TYPE=CELL:+99 777 1119\nTEL;TYPE=CELL:+99 777 2222\n" + home), false, {}, roeChangedTold},
        {"the number shown held twice under its label", {"Cy Roe", "mobile", 1},
         roeChanged(mobiles + "TEL;TYPE=CELL:+99 777 1111\n" + home), true,
         {DialLine("Cy Roe (mobile)", "+99 777 1111")}, ""},
    };
    PrivateBus bus;
    ASSERT_TRUE(bus.IsRunning());
    QDBusConnection program = bus.Connect();
    ExportedMenu exported;
    ASSERT_TRUE(exported.Register(program, "/MenuBar"));
    const auto unexport = qScopeGuard([&] { exported.SetSource(nullptr); });
    for (const auto& c : cases) {
        for (const bool nests : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (nests ? ", in a panel that asks before a submenu shows" : ", in GNOME's"));
            exported.SetSource(nullptr);
            world.reset(); // a world restores what it replaced: one at a time
            world = std::make_unique<StatusMenuWorld>(before);
            Fresh();
            world->item->panelShowsMenu = true;
            world->item->panelShowsNestedSubmenus = nests;
            Globals::RecentNumbers.clear();
            SetFlags(location(), false, true, false, false, false, false);
            Build();
            exported.SetSource(world->Menu());
            std::unique_ptr<StandInPanel> panel;
            if (nests)
                panel = std::make_unique<KdeStandInPanel>(bus.Address(), program.baseService(), "/MenuBar");
            else
                panel = std::make_unique<GnomeStandInPanel>(bus.Address(), program.baseService(), "/MenuBar");
            panel->Attach();
            const int shown = PanelItemOf(*panel, c.clicked);
            ASSERT_NE(shown, 0) << "the panel shows the item";
            QPointer<MyCocoaMenuItemMBS> item = MenuItemOf(*world, c.clicked);
            ASSERT_TRUE(item);
            const QString number = item->PhoneNumber;

            QSignalSpy heard(&AddressBook::Current(), &AddressBook::Notification);
            QFile file(world->dir.filePath("contacts.vcf"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.after);
            file.close();
            ASSERT_TRUE(heard.wait(5000 * TELVANTA_TEST_TIME_SCALE));
            Globals::NeedUpdate = true;
            Globals::RefreshStatusMenu(false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            ASSERT_TRUE(item) << "the item the panel read is still there";
            EXPECT_EQ(item->isVisible(), c.stillShown);
            EXPECT_EQ(item->PhoneNumber, number) << "the item the panel showed took another number";
            panel->Click(shown);
            EXPECT_TRUE(AfterTheCardIsRead([&] {
                return Dialled() == c.dialled && alerts->requests.size() == (c.told.isEmpty() ? 0 : 1);
            }));
            EXPECT_EQ(Dialled(), c.dialled);
            QCoreApplication::processEvents();
            ASSERT_EQ(alerts->requests.size(), c.told.isEmpty() ? 0 : 1);
            if (!c.told.isEmpty())
                EXPECT_EQ(alerts->requests.first().error, c.told);

            // Opened again, the menu shows only what the book holds.
            panel.reset();
            emit world->Menu()->aboutToShow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(item.isNull(), !c.stillShown);
        }
    }
}

// One contact in two collections synced from one account, or an export that holds two
// versions of a card: two cards of one UID, each with an item of its own that dials its own
// card's number under its own name. An item the panel read before a rebuild goes on standing
// for its own card, also where a rename put the two cards in the other order.
TEST_F(StatusMenuActionTest, TwoCardsOfOneUidEachDialTheirOwnNumber)
{
    const struct {
        const char* what;
        QList<std::pair<QString, QByteArray>> files;
        QString holds444, holds555; // the names of the two cards
        // The file of the card holding 444 with that card renamed, so that it moves past the
        // other card in the menu.
        std::pair<QString, QByteArray> renamed;
    } cases[] = {
        {"two collections",
         {{"personal/dana.vcf", DanaCard("Personal", "+99 444 4444")}, {"work/dana.vcf", DanaCard("Work", "+99 555 5555")}},
         "Dana Personal", "Dana Work",
         {"personal/dana.vcf", DanaCard("Zorn", "+99 444 4444")}},
        {"one exported file", {{"dana.vcf", DanaCard("Old", "+99 444 4444") + DanaCard("New", "+99 555 5555")}},
         "Dana Old", "Dana New",
         {"dana.vcf", DanaCard("Able", "+99 444 4444") + DanaCard("New", "+99 555 5555")}},
    };
    const auto write = [](const QTemporaryDir& folder, const std::pair<QString, QByteArray>& file) {
        QFile out(folder.filePath(file.first));
        QDir().mkpath(QFileInfo(out).path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file.second);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        for (const auto& file : c.files)
            ASSERT_NO_FATAL_FAILURE(write(folder, file));
        AddressBook::Install(std::make_unique<AddressBook>(folder.path()));
        // Let go of before its folder goes.
        const auto uninstall = qScopeGuard([] { AddressBook::Install(nullptr); });
        Globals::NeedUpdate = true;
        Fresh();
        Globals::RecentNumbers.clear();
        SetFlags(location(), false, true, false, false, false, false);
        Build();

        QStringList dialled;
        for (const auto& [name, number] : {std::pair{c.holds555, QString("+99 555 5555")},
                                           std::pair{c.holds444, QString("+99 444 4444")}}) {
            SCOPED_TRACE(name.toStdString());
            MyCocoaMenuItemMBS* item = world->Item({"All", name});
            ASSERT_NE(item, nullptr);
            item->trigger();
            dialled << DialLine(name + " (main)", number);
            EXPECT_TRUE(AfterTheCardIsRead([&] { return Dialled() == dialled; }));
            EXPECT_EQ(Dialled(), dialled);
            EXPECT_EQ(Globals::RecentNumbers.value(0), (RecentCallEntry{1, name, "main", number, "dana"}));
            Globals::mainDialer.reset();
        }

        // Read by the panel, then renamed past the other card before the click.
        QPointer<MyCocoaMenuItemMBS> item = world->Item({"All", c.holds444});
        ASSERT_TRUE(item);
        QSignalSpy heard(&AddressBook::Current(), &AddressBook::Notification);
        ASSERT_NO_FATAL_FAILURE(write(folder, c.renamed));
        ASSERT_TRUE(heard.wait(5000 * TELVANTA_TEST_TIME_SCALE));
        Globals::NeedUpdate = true;
        Globals::RefreshStatusMenu(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(item) << "the item the panel read is still there";
        item->trigger();
        EXPECT_TRUE(AfterTheCardIsRead([&] { return Dialled().size() == dialled.size() + 1; }));
        ASSERT_EQ(Dialled().size(), dialled.size() + 1);
        EXPECT_TRUE(Dialled().last().endsWith('\t' + Globals::ParsePrefix(Globals::CleanNumber("+99 444 4444"), 0)))
            << Dialled().last().toStdString();
        EXPECT_EQ(Globals::RecentNumbers.value(0).number, "+99 444 4444");
        EXPECT_TRUE(alerts->requests.isEmpty());
        Globals::mainDialer.reset();
    }
}

// An export that holds three versions of one card, or a file of two cards without a UID,
// rewritten by a sync after the menu was built and before an item is chosen: the book has
// heard of it, the menu not yet, or the menu too, its items kept for the entries they stand
// for. Each item dials its own card as the file holds it now, found by what it holds wherever
// it now stands, under the name the item showed, and its call keeps the item's ID; where no
// card is the one chosen, nothing is dialled and the user is told. Items in a group's submenu
// too.
TEST_F(StatusMenuActionTest, VersionsOfACardRewrittenBeforeTheClickEachDialTheirOwnNumber)
{
    const QList<DanaFileRewrite> cases = DanaFileRewrites();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const DanaRewrite& c = cases[i].rewrite;
        const QString group = i % 2 ? "Family" : "All";
        const bool rebuilt = i / 2 % 2;
        SCOPED_TRACE(cases[i].what + ", from " + group.toStdString() + (rebuilt ? ", the menu brought up to date" : ""));
        world.reset(); // a world restores what it replaced: one at a time
        world = std::make_unique<StatusMenuWorld>(cases[i].listed);
        Fresh();
        Globals::RecentNumbers.clear();
        SetFlags(location(), false, true, false, false, false, false);
        Build();
        const QString name = "Dana " + QString::fromUtf8(c.chosen);
        QPointer<MyCocoaMenuItemMBS> item = world->Item({group, name});
        ASSERT_TRUE(item);
        ASSERT_EQ(item->PhoneNumber, c.shown);
        const QString id = item->personID;

        QSignalSpy heard(&AddressBook::Current(), &AddressBook::Notification);
        ASSERT_NO_FATAL_FAILURE(TestFiles::Write(world->dir.filePath("contacts.vcf"), c.after));
        ASSERT_TRUE(heard.wait(5000 * TELVANTA_TEST_TIME_SCALE));
        if (rebuilt) {
            Globals::NeedUpdate = true;
            Globals::RefreshStatusMenu(false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(item) << "the item the panel read is still there";
            EXPECT_EQ(item->Title(), name) << "the item stands for the card it showed";
        }
        item->trigger();
        EXPECT_TRUE(AfterTheCardIsRead([&] { return !Dialled().isEmpty() || !alerts->requests.isEmpty(); }));
        QCoreApplication::processEvents();
        if (c.dialled.isEmpty()) {
            EXPECT_TRUE(Dialled().isEmpty()) << Dialled().join(", ").toStdString();
            EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
            ASSERT_EQ(alerts->requests.size(), 1);
            EXPECT_EQ(alerts->requests.first().error, "The number of " + name + " (main) has changed.");
        } else {
            EXPECT_EQ(Dialled(), QStringList{DialLine(name + " (main)", c.dialled)});
            EXPECT_EQ(Globals::RecentNumbers.value(0), (RecentCallEntry{1, name, "main", c.dialled, id}));
            EXPECT_TRUE(alerts->requests.isEmpty());
        }
        Globals::mainDialer.reset();
        CallSession::Current().Enter(CallSession::State::Idle);
    }
}

// One contact in two collections with one number: Show selects the row of the item's own
// card, not the first row that holds its ID and number.
TEST_F(StatusMenuActionTest, ShowSelectsTheRowOfTheItemsOwnCard)
{
    QTemporaryDir folder;
    for (const auto& [file, name] : {std::pair{"personal/dana.vcf", "Personal"}, std::pair{"work/dana.vcf", "Work"}}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(folder.filePath(file)).path()));
        TestFiles::Write(folder.filePath(file), DanaCard(name, "+99 444 4444"));
    }
    AddressBook::Install(std::make_unique<AddressBook>(folder.path()));
    const auto uninstall = qScopeGuard([] { AddressBook::Install(nullptr); });
    Globals::NeedUpdate = true;
    Fresh();
    SetFlags(location(), true, false, false, false, false, false);
    Build();

    // The window lists the two cards' rows in the order of their items.
    const QList<MyCocoaMenuItemMBS*> items = {world->Item({"All", "Dana Personal"}), world->Item({"All", "Dana Work"})};
    ASSERT_FALSE(items.contains(nullptr));
    ASSERT_NE(items[0]->personCard->sourceFile, items[1]->personCard->sourceFile);
    window->rows[1].clear();
    for (const MyCocoaMenuItemMBS* item : items) {
        window->rows[1].append({"Dana", "mobile", "+99 444 4444", "1", "dana"});
        window->cards[1].append(item->personCard);
    }

    for (qint32 row = 0; row < items.size(); ++row) {
        SCOPED_TRACE(items[row]->Title().toStdString());
        events().clear();
        items[row]->trigger();
        EXPECT_TRUE(events().contains(QStringLiteral("select %1").arg(row))) << events().join(", ").toStdString();
    }
}

TEST_F(StatusMenuActionTest, FailedDialShowsTheModemErrorAndTheLaterStepsRun)
{
    UseMissingModem();
    SetFlags(location(), false, true, true, false, false, false);
    world->Item({"All", "Acme Corp"})->trigger();
    EXPECT_TRUE(AfterTheCardIsRead([&] { return !alerts->requests.isEmpty(); }));
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests.first().error, "The modem on gone is not connected.");
    EXPECT_EQ(Globals::RecentNumbers.size(), 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "555-0200");
}

TEST_F(StatusMenuActionTest, RecentCallRunsTheActionsWithoutRecordingItAgain)
{
    SetFlags(location(), true, true, true, true, true, true);
    const QList<RecentCallEntry> before = Globals::RecentNumbers;
    windowOpen = true;
    world->Item({"Recent Calls", "555 0999 (main)"})->trigger();
    // The first row holds the number under another card; the second has no ID and matches.
    // The open window is shown all the same: it may be minimised or hidden in the background.
    EXPECT_EQ(events(), (QStringList{"show window", "group 0", "select 1", "focus", "front", "front",
                                     "ical 555 0999 (main) | 555 0999", "front",
                                     "sms 555 0999 (main) | 5550999"}));
    EXPECT_EQ(Dialled(), QStringList{DialLine("555 0999 (main)", "555 0999")});
    EXPECT_EQ(Globals::RecentNumbers, before);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "555 0999");
    EXPECT_TRUE(desktop->opened.isEmpty());

    // A row without an ID matches a call that has one.
    events().clear();
    world->Item({"Recent Calls", "John Smith (work)"})->trigger();
    EXPECT_EQ(events().mid(0, 4), (QStringList{"show window", "group 0", "select 2", "focus"}));
    EXPECT_EQ(desktop->opened, QStringList{DesktopServices::FileURL(world->CardFile())});
}

TEST_F(StatusMenuActionTest, AmpersandsShowAsTypedAndReachTheActionsRaw)
{
    world.reset();
    world = std::make_unique<StatusMenuWorld>(
        "BEGIN:VCARD\nVERSION:3.0\nUID:att\nN:;;;;\nORG:AT&T\nX-ABShowAs:COMPANY\n"
        "CATEGORIES:R&D\nitem1.TEL:555-0500\nitem1.X-ABLabel:Sales & Support\n"
        "TEL;TYPE=CELL:555-0501\nEND:VCARD\n");
    location().LocationName = "Home & Away";
    Globals::RecentNumbers = {{2, "AT&T", "work", "555-0500", "att"}};
    SetFlags(location(), false, true, false, false, false, false);
    Globals::RefreshStatusMenu(true);

    // Qt would take each single "&" as a shortcut marker and drop it from what shows.
    for (const QStringList& path : {QStringList{"R&D", "AT&T", "Sales & Support"},
                                    QStringList{"Recent Calls", "AT&T (work)"},
                                    QStringList{"Telvanta", "Location", "Home & Away"}}) {
        SCOPED_TRACE(path.join(" > ").toStdString());
        QAction* item = world->Find(path);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString(path.last()).replace("&", "&&"));
    }

    world->Item({"R&D", "AT&T", "Sales & Support"})->trigger();
    EXPECT_TRUE(AfterTheCardIsRead([&] { return Dialled().size() == 1; }));
    world->Item({"Recent Calls", "AT&T (work)"})->trigger();
    EXPECT_EQ(Dialled(), (QStringList{DialLine("AT&T (Sales & Support)", "555-0500"),
                                      DialLine("AT&T (work)", "555-0500")}));
}

TEST_F(StatusMenuActionTest, ContactItemsShowTheirNumberAsToolTip)
{
    for (QMenu* menu : {world->Menu(), world->Find({"All"})->menu(),
                        world->Find({"All", "John Smith (Acme)"})->menu()}) {
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->toolTipsVisible());
    }
    EXPECT_EQ(PhoneText::WithoutDirectionMarks(
                  world->Find({"All", "John Smith (Acme)", "work"})->toolTip()),
              "+1 (555) 010-0001");
}

// Groups of Arabic-Indic digits show in reverse order in a paragraph of either direction,
// and a number of neutral signs turns around where the text is laid out from the right; a
// tool tip shows the number in the order it is dialled.
TEST_F(StatusMenuActionTest, ToolTipsShowNumbersLeftToRight)
{
    const QString arabicIndic = QString::fromUtf8(
        "+\u0662\u0660 \u0661\u0660\u0660 \u0665\u0665\u0665 \u0660\u0664\u0660\u0662");
    world.reset();
    world = std::make_unique<StatusMenuWorld>(
        "BEGIN:VCARD\nVERSION:3.0\nUID:omar\nN:Said;Omar;;;\nTEL;TYPE=WORK:" + arabicIndic.toUtf8()
        + "\nTEL;TYPE=CELL:+1 (555) 010-0002\nEND:VCARD\n");
    location().MenuShowGroups = false;
    Globals::RefreshStatusMenu(true);
    const std::pair<const char*, QString> phones[] = {{"work", arabicIndic},
                                                      {"mobile", "+1 (555) 010-0002"}};
    for (const auto& [label, number] : phones) {
        SCOPED_TRACE(label);
        QAction* item = world->Find({"Omar Said", label});
        ASSERT_NE(item, nullptr);
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
            EXPECT_EQ(VisualOrder(item->toolTip(), direction), number);
    }
}

// What a tool tip shows: Qt reads text that looks like markup as rich text; direction
// marks do not show.
QString ShownToolTip(const QString& toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return PhoneText::WithoutDirectionMarks(toolTip);
    QTextDocument document;
    document.setHtml(toolTip);
    return PhoneText::WithoutDirectionMarks(document.toPlainText());
}

TEST_F(StatusMenuActionTest, LongTitlesShowShortenedAndWholeInTheirToolTip)
{
    const QString company = "Internationale Gesellschaft für Fernmeldetechnik und Wählverfahren mbH";
    const QString person = "Maximiliane Konstanze Theodora von Hohenberg-Schwarzenfels zu Altenstein";
    const QString place = "Ferienhaus am See bei den Großeltern, zweites Telefon im Keller & Garten";
    world.reset();
    world = std::make_unique<StatusMenuWorld>(
        "BEGIN:VCARD\nVERSION:3.0\nUID:igf\nN:;;;;\nORG:" + company.toUtf8()
        + "\nX-ABShowAs:COMPANY\nTEL;TYPE=WORK:555-0600\nEND:VCARD\n"
          "BEGIN:VCARD\nVERSION:3.0\nUID:max\nN:von Hohenberg-Schwarzenfels zu Altenstein;"
          "Maximiliane Konstanze Theodora;;;\nTEL;TYPE=WORK:555-0700\nTEL;TYPE=CELL:555-0701\n"
          "END:VCARD\n"
          "BEGIN:VCARD\nVERSION:3.0\nUID:bo\nN:Li;Bo;;;\nTEL;TYPE=HOME:555-0800\nEND:VCARD\n");
    location().MenuShowGroups = false;
    location().LocationName = place;
    Globals::RecentNumbers = {{2, company, "work", "555-0600", "igf"}};
    SetFlags(location(), false, true, false, false, false, false);
    Globals::RefreshStatusMenu(true);

    // The start and the end around an ellipsis, sixty characters in all; the tool tip holds
    // the whole title, with the number of an item that dials one.
    const auto shortened = [](const QString& title) { return title.left(30) + "…" + title.right(29); };
    const QString recentCall = company + " (work)";
    const struct {
        QStringList path;
        QString shown, toolTip;
    } items[] = {
        {{shortened(company)}, shortened(company), company + "\n555-0600"},
        {{shortened(person)}, shortened(person), person},
        {{"Recent Calls", shortened(recentCall)}, shortened(recentCall), recentCall},
        {{"Telvanta", "Location", shortened(place)}, shortened(place).replace("&", "&&"), place},
        {{"Bo Li"}, "Bo Li", "555-0800"},
        {{shortened(person), "work"}, "work", "555-0700"},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.path.join(" > ").toStdString());
        QAction* action = world->Find(item.path);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), item.shown);
        EXPECT_EQ(ShownToolTip(action->toolTip()), item.toolTip);
        ASSERT_FALSE(action->associatedObjects().isEmpty());
        for (QObject* menu : action->associatedObjects()) {
            if (auto* shownIn = qobject_cast<QMenu*>(menu))
                EXPECT_TRUE(shownIn->toolTipsVisible());
        }
    }
    EXPECT_EQ(shortened(company).size(), 60);

    // The actions read the whole title.
    world->Item({shortened(company)})->trigger();
    EXPECT_TRUE(AfterTheCardIsRead([&] { return Dialled().size() == 1; }));
    world->Item({shortened(person), "work"})->trigger();
    EXPECT_TRUE(AfterTheCardIsRead([&] { return Dialled().size() == 2; }));
    world->Item({"Recent Calls", shortened(recentCall)})->trigger();
    EXPECT_EQ(Dialled(), (QStringList{DialLine(company + " (main)", "555-0600"),
                                      DialLine(person + " (work)", "555-0700"),
                                      DialLine(recentCall, "555-0600")}));
    EXPECT_EQ(Globals::RecentNumbers.first().name, person) << "recorded under the whole name";
}

TEST_F(StatusMenuActionTest, ATitleIsShortenedBetweenWholeCharactersAndItsToolTipShowsAsTyped)
{
    const QString sixty(60, 'x');
    const QString smile = QString::fromUtf8("\U0001F600");
    const QString accented = QString("e") + QChar(0x0301);
    const struct {
        const char* what;
        QString title, shown;
    } cases[] = {
        {"sixty characters stay whole", sixty, sixty},
        {"one more loses its middle", sixty + "y", QString(30, 'x') + "…" + QString(28, 'x') + "y"},
        {"a pair of surrogates at the cut stays whole",
         QString(29, 'a') + smile + QString(40, 'b'), QString(29, 'a') + "…" + QString(29, 'b')},
        {"an accent goes with its letter",
         QString(40, 'a') + QString(30, 'b') + accented + QString(28, 'c'),
         QString(30, 'a') + "…" + QString(28, 'c')},
        {"markup is text", "<b>" + QString(70, 'z') + "</b>",
         "<b>" + QString(27, 'z') + "…" + QString(25, 'z') + "</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MyCocoaMenuItemMBS item(c.title, StatusMenuTag::ContactPhone);
        MyLocCocoaMenuItemMBS location(c.title, 0);
        for (QAction* action : {static_cast<QAction*>(&item), static_cast<QAction*>(&location)}) {
            EXPECT_EQ(action->text(), c.shown);
            EXPECT_EQ(ShownToolTip(action->toolTip()), c.title);
        }
        EXPECT_EQ(item.Title(), c.title);
    }
}

// The list is empty in the file at once, as Edit > Clear Recent Calls leaves it: a session
// that ends without a quit (killed, the display gone) does not bring the calls back.
TEST_F(StatusMenuActionTest, ClearListEmptiesTheCallsAndTheSubmenu)
{
    for (bool recentView : {false, true}) {
        SCOPED_TRACE(recentView);
        Globals::RecentNumbers = {{0, "555 0999", "main", "555 0999", ""}};
        QFile::remove(RecentCallsFile::Path());
        Globals::SaveRecentCalls();
        ASSERT_TRUE(QTest::qWaitFor([] { return !Globals::RecentCallsWriteUnderWay(); }, 5000 * TELVANTA_TEST_TIME_SCALE));
        ASSERT_EQ(RecentCallsFile::Read(RecentCallsFile::Path()).size(), 1);
        Build();
        state().window->showsRecentCalls = recentView;
        state().window->recentViewUpdates = 0;
        world->Item({"Recent Calls", "Clear List"})->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
        EXPECT_EQ(state().window->recentViewUpdates, recentView ? 1 : 0);
        // The cleared call's item is hidden; it goes when the menu is next opened.
        QMenu* submenu = world->Find({"Recent Calls"})->menu();
        ASSERT_EQ(StatusMenuWorld::Shown(*submenu).size(), 2);
        EXPECT_FALSE(world->Find({"Recent Calls", "Clear List"})->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([] { return !Globals::RecentCallsWriteUnderWay(); }, 5000 * TELVANTA_TEST_TIME_SCALE));
        EXPECT_TRUE(RecentCallsFile::Read(RecentCallsFile::Path()).isEmpty());
    }
}

// On GNOME's panel, where the contacts stand in runs of letters and a group too large for
// the shell says so: a card's number in a run dials it, and the group's "Show in Phone Book"
// shows that group's row in the Phone Book window.
TEST_F(StatusMenuActionTest, OnGnomeACardInARunDialsAndAGroupTooLargeShowsInThePhoneBook)
{
    QByteArray cards;
    for (int i = 0; i < 400; ++i) {
        cards += QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nUID:c%1\nN:%2ard%1;P%1;;;\nCATEGORIES:%3\n"
                                "TEL;TYPE=CELL:555-%1\nTEL;TYPE=CELL:556-%1\nEND:VCARD\n")
                     .arg(i)
                     .arg(QChar('A' + i % 26))
                     .arg(i < 20 ? "Few" : "Many")
                     .toUtf8();
    }
    world.reset();
    world = std::make_unique<StatusMenuWorld>(cards);
    world->item->panelShowsMenu = true;
    world->item->panelShowsNestedSubmenus = false;
    Fresh();
    Globals::RecentNumbers.clear();
    SetFlags(location(), false, true, false, false, false, false);
    location().AlphaMenu = true;
    Build();

    // "Few": a letter heads its contacts, and a card's numbers stand apart, each telling its number.
    MyCocoaMenuItemMBS* few = nullptr;
    for (QAction* action : world->Find({"Few"})->menu()->actions()) {
        if (PhoneText::WithoutDirectionMarks(action->text()) == "P1 Bard1 (mobile 556-1)")
            few = qobject_cast<MyCocoaMenuItemMBS*>(action);
    }
    ASSERT_NE(few, nullptr);
    few->trigger();
    const QStringList dialled{DialLine("P1 Bard1 (mobile)", "556-1")};
    EXPECT_TRUE(AfterTheCardIsRead([&] { return Dialled() == dialled; }));
    EXPECT_EQ(Dialled(), dialled);

    for (const QString& title : {"380 contacts", "Show in Phone Book"}) {
        SCOPED_TRACE(title.toStdString());
        MyCocoaMenuItemMBS* item = world->Item({"Many", title});
        ASSERT_NE(item, nullptr);
        events().clear();
        item->trigger();
        EXPECT_EQ(events(), (QStringList{"front", "show window", "clear search", "group 3"}));
    }
}

TEST_F(StatusMenuActionTest, CommandsOpenTheirWindows)
{
    struct Case {
        QStringList path;
        bool withApplicationItem;
        QStringList events;
    };
    const QList<Case> cases = {
        {{"Telvanta", "About Telvanta…"}, true, {"front", "about 1"}},
        {{"Telvanta", "Preferences…"}, true, {"front", "preferences"}},
        {{"Telvanta", "Telvanta Setup Assistant…"}, true, {"front", "setup"}},
        {{"Telvanta", "Install Address Book Plug-In…"}, true, {"front", "plug-in"}},
        {{"Telvanta", "Show Log…"}, true, {"front", "log"}},
        {{"Phone Book"}, false, {"front", "show window"}},
        {{"All", "John Smith (Acme)"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join(" > ").toStdString());
        windowOpen = false;
        Globals::RefreshStatusMenu(c.withApplicationItem);
        events().clear();
        world->Item(c.path)->trigger();
        EXPECT_EQ(events(), c.events);
    }
    // "Phone Book" then leaves the window with an empty, focused dial field.
    EXPECT_TRUE(state().window->listSelectionCleared);
    EXPECT_EQ(state().window->dialFieldText, "");
    EXPECT_TRUE(state().window->dialFieldFocused);
}

TEST_F(StatusMenuActionTest, DialClipboardAndHangUp)
{
    QGuiApplication::clipboard()->setText(OwnNumber);
    world->Item({"Dial Clipboard"})->trigger();
    EXPECT_EQ(Dialled(), QStringList{"Dial " + OwnNumber + "\t" + OwnDialString});
    // A tone call leaves Hang up disabled, also after a rebuild; a rebuild during a modem
    // call keeps it enabled.
    EXPECT_FALSE(world->Find({"Hang up"})->isEnabled());
    Build();
    EXPECT_FALSE(world->Find({"Hang up"})->isEnabled());
    CallSession::Current().Enter(CallSession::State::OpeningPort);
    CallSession::Current().Enter(CallSession::State::Dialling);
    Build();
    EXPECT_TRUE(world->Find({"Hang up"})->isEnabled());

    world->Item({"Hang up"})->trigger();
    EXPECT_EQ(state().window->StatusText(), "Connection closed.");
    EXPECT_FALSE(world->Find({"Hang up"})->isEnabled());
}

// A rebuild (an address-book change, a setting changed) follows the modem call's state:
// Hang up is usable from the port's opening to the start of the hang-up.
TEST_F(StatusMenuActionTest, RebuiltHangUpFollowsTheModemCall)
{
    using State = CallSession::State;
    const struct {
        State state;
        bool enabled;
    } steps[] = {
        {State::OpeningPort, false}, {State::Initialising, true},  {State::Dialling, true},
        {State::WaitingForUser, true}, {State::HangingUp, false}, {State::Idle, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(int(step.state));
        CallSession::Current().Enter(step.state);
        Build();
        EXPECT_EQ(world->Find({"Hang up"})->isEnabled(), step.enabled);
    }
}

// "Dial Clipboard" with no number on the clipboard says so, and dials nothing.
TEST_F(StatusMenuActionTest, DialClipboardWithNothingToDialIsTold)
{
    for (const QString& text : {QString("hello"), QString::fromUtf8("\u200B"), QString("Dad"),
                                QString::fromUtf8("555 01\u2163")}) {
        SCOPED_TRACE(text.toStdString());
        alerts->requests.clear();
        QGuiApplication::clipboard()->setText(text);
        world->Item({"Dial Clipboard"})->trigger();
        EXPECT_TRUE(Dialled().isEmpty());
        ASSERT_EQ(alerts->requests.size(), 1);
        EXPECT_EQ(alerts->requests.first().error, "There is nothing to dial.");
    }
}

TEST_F(StatusMenuActionTest, QuitComesHalfASecondLaterWithoutTheQuitFlag)
{
    Globals::RefreshStatusMenu(true);
    QElapsedTimer elapsed;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        elapsed.start();
        world->Item({"Telvanta", "Quit Telvanta"})->trigger();
        QTimer::singleShot(3000, &context, [] { QCoreApplication::exit(1); });
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_GE(elapsed.elapsed(), 450);
    EXPECT_FALSE(AppGlobals::calledByQuit);
    EXPECT_TRUE(events().isEmpty());
}

} // namespace
