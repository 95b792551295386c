#include "platform/ExportedMenu.h"

#include "support/PrivateBus.h"
#include "support/StandInPanels.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int WaitMs = 10000;
const QString MenuPath = QStringLiteral("/MenuBar");

// The menu as a panel that shows it was given it: a submenu that holds items from the start,
// and submenus filled when first about to show, as the status menu's groups, letters and cards
// of several numbers are.
class ExportedMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus.IsRunning());
        program = bus.Connect();
        ASSERT_TRUE(exported.Register(program, MenuPath));

        menu = std::make_unique<QMenu>();
        menu->addAction("la_viento");
        menu->addAction("AT&&T");
        menu->addSeparator();
        auto* location = menu->addAction("Home_Office");
        location->setCheckable(true);
        location->setChecked(true);
        menu->addAction("Hang up")->setEnabled(false);
        auto* recent = new QMenu(menu.get());
        Dialling(recent->addAction("555_0100"));
        Dialling(recent->addAction("555_0101"));
        menu->addAction("Recent Calls")->setMenu(recent);
        group = new QMenu(menu.get());
        FillWhenShown(group, [this](QMenu& all) {
            Dialling(all.addAction("Ny_full"));
            Dialling(all.addAction("Tom && Jerry"));
            auto* numbers = new QMenu(&all);
            FillWhenShown(numbers, [this](QMenu& phones) {
                Dialling(phones.addAction("mobile"));
                Dialling(phones.addAction("work"));
            });
            all.addAction("Anna Abbott")->setMenu(numbers);
        });
        menu->addAction("All")->setMenu(group);
        auto* work = new QMenu(menu.get());
        FillWhenShown(work, [this](QMenu& letters) {
            for (const QString& letter : {"A", "B"}) {
                auto* run = new QMenu(&letters);
                FillWhenShown(run, [this, letter](QMenu& contacts) {
                    Dialling(contacts.addAction(letter + "da Ames"));
                    Dialling(contacts.addAction(letter + "ob Bell"));
                });
                letters.addAction(letter)->setMenu(run);
            }
        });
        menu->addAction("Work")->setMenu(work);
    }

    static void FillWhenShown(QMenu* submenu, std::function<void(QMenu&)> fill)
    {
        QObject::connect(
            submenu, &QMenu::aboutToShow, submenu, [submenu, fill = std::move(fill)] { fill(*submenu); },
            Qt::SingleShotConnection);
    }

    void Dialling(QAction* item)
    {
        QObject::connect(item, &QAction::triggered, item, [this, item] { ++dialled[item->text()]; });
    }

    template <class Panel>
    std::unique_ptr<Panel> Attached()
    {
        auto panel = std::make_unique<Panel>(bus.Address(), program.baseService(), MenuPath);
        panel->Attach();
        return panel;
    }

    // Opens the submenus of path from the top, each as the panel opens it: their numbers, as
    // far as they opened.
    static QList<int> OpenPath(StandInPanel& panel, const QStringList& path)
    {
        QList<int> opened;
        int id = 0;
        for (const QString& label : path) {
            id = panel.Find(label, id);
            if (id == 0 || !panel.Open(id))
                break;
            opened.append(id);
        }
        return opened;
    }

    template <class Panel>
    void EverySubmenuOpensClosesOpensAgainAndDials()
    {
        exported.SetSource(menu.get());
        auto panel = Attached<Panel>();
        const QList<std::pair<QStringList, QStringList>> submenus{
            {{"Recent Calls"}, {"555_0100", "555_0101"}},
            {{"All"}, {"Ny_full", "Tom & Jerry", "Anna Abbott"}},
            {{"All", "Anna Abbott"}, {"mobile", "work"}},
            {{"Work"}, {"A", "B"}},
            {{"Work", "B"}, {"Bda Ames", "Bob Bell"}},
        };
        for (const auto& [path, shown] : submenus) {
            const std::string name = path.join(" / ").toStdString();
            for (int round = 0; round < 3; ++round) {
                const QList<int> opened = OpenPath(*panel, path);
                ASSERT_EQ(opened.size(), path.size()) << name << " opens, round " << round;
                EXPECT_EQ(panel->Labels(opened.last()), shown) << name << ", round " << round;
                if (round < 2) {
                    for (auto id = opened.crbegin(); id != opened.crend(); ++id)
                        panel->Close(*id);
                }
            }
            // A contact's item dials its card.
            if (path.size() > 1 || path.first() == "Recent Calls") {
                panel->Click(panel->Find(shown.last(), OpenPath(*panel, path).value(path.size() - 1)));
                EXPECT_TRUE(QTest::qWaitFor([&] { return dialled.value(shown.last()) == 1; }, WaitMs)) << name;
            }
            panel->Close(0);
        }
    }

    PrivateBus bus;
    QDBusConnection program{QString()};
    ExportedMenu exported;
    std::unique_ptr<QMenu> menu;
    QMenu* group = nullptr;
    QHash<QString, int> dialled;
};

TEST_F(ExportedMenuTest, InAPanelThatFollowsGnomesRulesEverySubmenuOpensClosesOpensAgainAndDials)
{
    EverySubmenuOpensClosesOpensAgainAndDials<GnomeStandInPanel>();
}

TEST_F(ExportedMenuTest, InAPanelThatAsksBeforeShowingEverySubmenuOpensClosesOpensAgainAndDials)
{
    EverySubmenuOpensClosesOpensAgainAndDials<KdeStandInPanel>();
}

// GNOME's extension closes a submenu whenever it is sent its item's "children-display": a
// submenu that fills, changes and empties while open stays open, and closed and opened again
// it is the same item.
TEST_F(ExportedMenuTest, ASubmenuThatChangesWhileOpenStaysOpenInGnome)
{
    exported.SetSource(menu.get());
    auto panel = Attached<GnomeStandInPanel>();
    const int all = panel->Find("All");
    ASSERT_TRUE(panel->Open(all));
    group->addAction("Zoë_late");
    group->actions().at(0)->setText("Ny_fuller");
    panel->Settle();
    EXPECT_TRUE(panel->ItemOf(all).open);
    EXPECT_EQ(panel->Labels(all), QStringList({"Ny_fuller", "Tom & Jerry", "Anna Abbott", "Zoë_late"}));
    // The holding item itself changes: only that is sent.
    menu->actions().at(6)->setText("Everyone");
    panel->Settle();
    EXPECT_TRUE(panel->ItemOf(all).open);
    EXPECT_EQ(panel->Find("Everyone"), all);

    panel->Close(all);
    ASSERT_TRUE(panel->Open(all));
    panel->Close(all);
    ASSERT_TRUE(panel->Open(all));
    EXPECT_EQ(panel->ItemOf(all).closedByRebuild, 0) << "the item the user clicked stays the one the panel shows";
    const QList<QAction*> emptied = group->actions();
    for (QAction* action : emptied)
        group->removeAction(action);
    panel->Settle();
    EXPECT_TRUE(panel->ItemOf(all).open);
    EXPECT_EQ(panel->Labels(all).size(), 1) << "an emptied submenu still holds its placeholder";
}

// A submenu of thousands filled as it opens is told in one signal; closed, the whole menu a
// panel reads holds a few items again.
TEST_F(ExportedMenuTest, AFillOfThousandsIsOneChangeAndAClosedSubmenuHoldsOnlyItsPlaceholder)
{
    auto* many = new QMenu(menu.get());
    FillWhenShown(many, [](QMenu& filled) {
        for (int i = 0; i < 3000; ++i)
            filled.addAction(QStringLiteral("Contact %1").arg(i));
    });
    menu->addAction("Big")->setMenu(many);
    exported.SetSource(menu.get());
    auto panel = Attached<GnomeStandInPanel>();
    const qsizetype closedSize = panel->items.size();
    const int big = panel->Find("Big");
    const int before = panel->layoutUpdates;
    ASSERT_TRUE(panel->Open(big));
    EXPECT_LE(panel->layoutUpdates - before, 1);
    EXPECT_EQ(panel->Labels(big).size(), 3000);
    panel->Close(big);
    EXPECT_EQ(panel->items.size(), closedSize);
}

// GNOME Shell lays an opening submenu out for what it holds then: the submenus of the top menu
// and theirs reach a panel with their items before any opens, as far as a bound on their items
// goes, and keep them when closed.
TEST_F(ExportedMenuTest, SmallSubmenusReachThePanelFilledBeforeTheyOpenAndStaySo)
{
    exported.SetSource(menu.get());
    auto panel = Attached<GnomeStandInPanel>();
    panel->Settle();
    const int all = panel->Find("All");
    const int work = panel->Find("Work");
    ASSERT_NE(all, 0);
    ASSERT_NE(work, 0);
    EXPECT_EQ(panel->Labels(all), QStringList({"Ny_full", "Tom & Jerry", "Anna Abbott"}));
    EXPECT_EQ(panel->Labels(panel->Find("Anna Abbott", all)), QStringList({"mobile", "work"}));
    EXPECT_EQ(panel->Labels(panel->Find("A", work)), QStringList({"Ada Ames", "Aob Bell"}));

    const QStringList shown = panel->Labels(all);
    ASSERT_TRUE(panel->Open(all));
    panel->Close(all);
    panel->Settle();
    EXPECT_EQ(panel->Labels(all), shown);
    EXPECT_EQ(panel->ItemOf(all).closedByRebuild, 0);
}

// Every item keeps its number for the run, and no other item ever gets it: not the items of
// another menu, nor items made anew.
TEST_F(ExportedMenuTest, NumbersAreNeverGivenTwice)
{
    exported.SetSource(menu.get());
    auto panel = Attached<GnomeStandInPanel>();
    ASSERT_EQ(OpenPath(*panel, {"All", "Anna Abbott"}).size(), 2);
    const QHash<int, QString> first = panel->seen;

    QMenu other;
    other.addAction("la_viento");
    other.addAction("Other");
    exported.SetSource(&other);
    panel->Settle();
    EXPECT_EQ(panel->Labels(0), QStringList({"la_viento", "Other"}));
    delete other.actions().at(1);
    other.addAction("Other");
    panel->Settle();
    QSet<int> later;
    for (auto it = panel->seen.cbegin(); it != panel->seen.cend(); ++it) {
        if (!first.contains(it.key()) || first.value(it.key()) != it.value())
            later.insert(it.key());
    }
    for (const int id : later)
        EXPECT_FALSE(first.contains(id)) << id << " was " << first.value(id).toStdString();
    EXPECT_EQ(later.size(), 3);
}

TEST_F(ExportedMenuTest, ThePanelReadsEveryItemWithItsStatesAndItsTextForThePanel)
{
    exported.SetSource(menu.get());
    auto panel = Attached<KdeStandInPanel>();
    QStringList read;
    for (const int id : panel->ItemOf(0).children) {
        const QVariantMap& properties = panel->ItemOf(id).properties;
        QString item = properties.value("type").toString() == "separator" ? "---" : properties.value("label").toString();
        if (!properties.value("enabled", true).toBool())
            item += " [disabled]";
        if (properties.contains("toggle-state"))
            item += properties.value("toggle-state").toInt() ? " [x]" : " [ ]";
        if (properties.value("children-display") == "submenu")
            item += " >";
        read.append(item);
    }
    EXPECT_EQ(read, QStringList({"la__viento", "AT&T", "---", "Home__Office [x]", "Hang up [disabled]",
                                 "Recent Calls >", "All >", "Work >"}));
    EXPECT_EQ(menu->actions().at(0)->text(), "la_viento") << "the menu itself keeps its texts";
}

TEST_F(ExportedMenuTest, ThePanelFollowsTheMenuAsItemsComeChangeAndGo)
{
    exported.SetSource(menu.get());
    auto panel = Attached<KdeStandInPanel>();
    QAction* hangUp = menu->actions().at(4);
    hangUp->setEnabled(true);
    menu->actions().at(3)->setChecked(false);
    menu->actions().at(0)->setText("Оля (la_viento)");
    menu->insertAction(menu->actions().at(1), new QAction("First_inserted", menu.get()));
    menu->removeAction(menu->actions().at(3)); // the separator
    delete menu->actions().at(0);
    panel->Settle();
    EXPECT_EQ(panel->Labels(0), QStringList({"First_inserted", "AT&T", "Home_Office", "Hang up", "Recent Calls", "All", "Work"}));
    const int location = panel->Find("Home_Office");
    EXPECT_EQ(panel->ItemOf(location).properties.value("toggle-state").toInt(), 0);
    EXPECT_TRUE(panel->ItemOf(panel->Find("Hang up")).properties.value("enabled", true).toBool());

    // A submenu put in place of another, as the Recent Calls submenu is on each call.
    auto* recent = new QMenu(menu.get());
    recent->addAction("555_0199");
    menu->actions().at(4)->setMenu(recent);
    panel->Settle();
    const int recentId = panel->Find("Recent Calls");
    ASSERT_TRUE(panel->Open(recentId));
    EXPECT_EQ(panel->Labels(recentId), QStringList{"555_0199"});
}

// An item hidden since the panel read the menu: the panel may still show it until it reads the
// menu again, and a click it sends for it still reaches the item. A click told after its
// submenu closed reaches it too.
TEST_F(ExportedMenuTest, AClickOnAnItemThePanelShowedReachesIt)
{
    exported.SetSource(menu.get());
    auto panel = Attached<GnomeStandInPanel>();
    const int first = panel->Find("la_viento");
    QSignalSpy chosen(menu->actions().at(0), &QAction::triggered);
    menu->actions().at(0)->setVisible(false);
    panel->Click(first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chosen.count() == 1; }, WaitMs));

    const int all = OpenPath(*panel, {"All"}).value(0);
    ASSERT_NE(all, 0);
    const int contact = panel->Find("Tom & Jerry", all);
    panel->Close(all);
    panel->Click(contact);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialled.value("Tom && Jerry") == 1; }, WaitMs));
}

TEST_F(ExportedMenuTest, ANewMenuOrNoneOrAMenuThatGoesLeavesNothingOfTheOldOne)
{
    exported.SetSource(menu.get());
    auto panel = Attached<KdeStandInPanel>();
    QMenu other;
    other.addAction("Other_menu");
    exported.SetSource(&other);
    panel->Settle();
    EXPECT_EQ(panel->Labels(0), QStringList{"Other_menu"});
    QSignalSpy shown(menu.get(), &QMenu::aboutToShow);
    panel->Close(0);
    panel->Attach();
    EXPECT_EQ(shown.count(), 0);

    exported.SetSource(nullptr);
    panel->Settle();
    EXPECT_TRUE(panel->Labels(0).isEmpty());

    exported.SetSource(menu.get());
    panel->Settle();
    EXPECT_EQ(panel->Labels(0).size(), 7);
    menu.reset();
    panel->Settle();
    EXPECT_TRUE(panel->Labels(0).isEmpty());
}

} // namespace
