#include "platform/tray/ExportedMenu.h"
#include "toolkit/FillWhenShown.h"

#include "support/DBusMenuLayout.h"
#include "support/LxqtStandInPanel.h"
#include "support/MateStandInPanel.h"
#include "support/PlasmaStandInPanel.h"
#include "support/PrivateBus.h"
#include "support/StandInPanels.h"
#include "support/XfceStandInPanel.h"

#include <QAction>
#include <QDBusPendingCallWatcher>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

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

    // count cards of a run from first on, each filled into contacts; the first has two numbers.
    void Cards(QMenu& contacts, int first, int count)
    {
        for (int card = first; card < first + count; ++card) {
            const QString name = CardName(card);
            if (card > first) {
                Dialling(contacts.addAction(name));
                continue;
            }
            auto* numbers = new QMenu(&contacts);
            FillWhenShown(numbers, [this, name](QMenu& phones) {
                Dialling(phones.addAction(name + " mobile"));
                Dialling(phones.addAction(name + " work"));
            });
            contacts.addAction(name)->setMenu(numbers);
        }
    }

    // A book of 10,000 cards as the status menu files it where the panel shows the menu: a group
    // holds 50 letter runs of 200 cards, each run filled when first about to show, and the
    // first card of each run has two numbers.
    void TenThousandCards(const QString& group = "Everyone")
    {
        auto* everyone = new QMenu(menu.get());
        FillWhenShown(everyone, [this](QMenu& runs) {
            for (int run = 0; run < 50; ++run) {
                auto* cards = new QMenu(&runs);
                FillWhenShown(cards, [this, run](QMenu& contacts) { Cards(contacts, run * 200, 200); });
                runs.addAction(RunName(run))->setMenu(cards);
            }
        });
        menu->addAction(group)->setMenu(everyone);
    }
    // A book of 10,080 cards as the status menu files it now that no submenu holds more rows than
    // the screen gives it: a group holds 12 ranges, each 28 runs of 30 cards, every submenu
    // filled when first about to show, and the first card of each run has two numbers.
    void TenThousandCardsInRanges()
    {
        auto* everyone = new QMenu(menu.get());
        FillWhenShown(everyone, [this](QMenu& ranges) {
            for (int range = 0; range < 12; ++range) {
                auto* runs = new QMenu(&ranges);
                FillWhenShown(runs, [this, range](QMenu& inRange) {
                    for (int run = 0; run < 28; ++run) {
                        auto* cards = new QMenu(&inRange);
                        const int first = (range * 28 + run) * 30;
                        FillWhenShown(cards, [this, first](QMenu& contacts) { Cards(contacts, first, 30); });
                        inRange.addAction(RangeRunName(range, run))->setMenu(cards);
                    }
                });
                ranges.addAction(RangeName(range))->setMenu(runs);
            }
        });
        menu->addAction("Everyone")->setMenu(everyone);
    }
    static QString RangeName(int range) { return QStringLiteral("Range %1").arg(range, 2, 10, QLatin1Char('0')); }
    static QString RangeRunName(int range, int run)
    {
        return QStringLiteral("Run %1.%2").arg(range, 2, 10, QLatin1Char('0')).arg(run, 2, 10, QLatin1Char('0'));
    }
    QMenu* RangeRun(int range, int run) const
    {
        return menu->actions().last()->menu()->actions().at(range)->menu()->actions().at(run)->menu();
    }
    // A run of TenThousandCardsInRanges: Range 05 is filled as the top menu is first read, Range
    // 11 beyond what that fills, so it is a group opened for the first time too.
    struct RangeRunCase {
        int range;
        int run;
    };
    static constexpr RangeRunCase RangeRunCases[] = {{5, 17}, {11, 3}};

    // "Big": a submenu of 3,000 contacts, filled when first about to show.
    void AddBigSubmenu()
    {
        auto* many = new QMenu(menu.get());
        FillWhenShown(many, [](QMenu& filled) {
            for (int i = 0; i < 3000; ++i)
                filled.addAction(QStringLiteral("Contact %1").arg(i));
        });
        menu->addAction("Big")->setMenu(many);
    }
    static QString CardName(int card) { return QStringLiteral("Card %1").arg(card, 5, 10, QLatin1Char('0')); }
    static QString RunName(int run) { return QStringLiteral("Run %1").arg(run, 2, 10, QLatin1Char('0')); }
    QMenu* Run(int run) const { return menu->actions().last()->menu()->actions().at(run)->menu(); }

    // A letter run opens with its cards, a card of two numbers with them, a click dials; again
    // after it was closed and a sync added a card to it.
    void ALetterRunOfTenThousandCardsOpensWithItsCardsAndDials(StandInPanel& panel)
    {
        ALetterRunOpensWithItsCardsAndDials(panel, {"Everyone", RunName(17)}, [this] { return Run(17); }, 3400, 200);
    }
    // The run at path (run gives its menu once filled), whose first card is first and which
    // holds size cards, as above.
    void ALetterRunOpensWithItsCardsAndDials(StandInPanel& panel, const QStringList& path,
                                             const std::function<QMenu*()>& run, int first, int size)
    {
        const QString added = CardName(first) + "a";
        for (int round = 0; round < 2; ++round) {
            const QList<int> opened = OpenPath(panel, path);
            ASSERT_EQ(opened.size(), path.size()) << "round " << round;
            const QStringList cards = panel.Labels(opened.last());
            ASSERT_EQ(cards.size(), size + round) << "round " << round;
            EXPECT_EQ(cards.at(5), CardName(first + 5));
            const int numbers = panel.Find(CardName(first), opened.last());
            ASSERT_TRUE(panel.Open(numbers)) << "round " << round;
            EXPECT_EQ(panel.Labels(numbers), QStringList({CardName(first) + " mobile", CardName(first) + " work"}));
            panel.Click(panel.Find(CardName(first) + " work", numbers));
            panel.Click(panel.Find(round ? added : CardName(first + 5), opened.last()));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return dialled.value(CardName(first) + " work") == round + 1
                           && dialled.value(round ? added : CardName(first + 5)) == 1;
                },
                WaitMs))
                << "round " << round;
            panel.Close(numbers);
            for (auto id = opened.crbegin(); id != opened.crend(); ++id)
                panel.Close(*id);
            panel.Close(0);
            Dialling(run()->addAction(added));
            panel.Settle();
        }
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

TEST_F(ExportedMenuTest, InAPanelThatAsksWithoutWaitingEverySubmenuOpensClosesOpensAgainAndDials)
{
    EverySubmenuOpensClosesOpensAgainAndDials<XfceStandInPanel>();
}

TEST_F(ExportedMenuTest, InAPanelThatWaitsForTheAnswerEverySubmenuOpensClosesOpensAgainAndDials)
{
    EverySubmenuOpensClosesOpensAgainAndDials<LxqtStandInPanel>();
}

TEST_F(ExportedMenuTest, InAPanelThatNeverAsksASubmenuToFillEverySubmenuOpensClosesOpensAgainAndDials)
{
    EverySubmenuOpensClosesOpensAgainAndDials<MateStandInPanel>();
}

// libdbusmenu-gtk (Xfce) asks AboutToShowGroup without wanting the answer (or tells "opened"
// alone) and shows the submenu as it holds it then, never growing one it showed with its
// placeholder: a run, and a group opened for the first time, hold their cards before the user
// can open them, at the first opening.
TEST_F(ExportedMenuTest, ALetterRunOpenedWithoutWaitingForAnAnswerShowsItsCardsAtItsFirstOpening)
{
    struct Case {
        const char* name;
        bool asksAboutToShow;
    };
    for (const Case& each : {Case{"AboutToShowGroup without a reply", true}, Case{"opened alone", false}}) {
        for (const RangeRunCase& at : RangeRunCases) {
            SCOPED_TRACE(std::string(each.name) + ", " + RangeRunName(at.range, at.run).toStdString());
            dialled.clear();
            menu = std::make_unique<QMenu>();
            TenThousandCardsInRanges();
            exported.SetSource(menu.get());
            auto panel = std::make_unique<XfceStandInPanel>(bus.Address(), program.baseService(), MenuPath);
            panel->asksAboutToShow = each.asksAboutToShow;
            panel->Attach();
            ALetterRunOpensWithItsCardsAndDials(
                *panel, {"Everyone", RangeName(at.range), RangeRunName(at.range, at.run)},
                [this, at] { return RangeRun(at.range, at.run); }, (at.range * 28 + at.run) * 30, 30);
        }
    }
}

// KDE Plasma's own menu places a submenu on the screen before the level it reads again for an
// AboutToShow answered true arrives: one that grows then runs off the screen. A run, and a group
// opened for the first time, are complete when placed.
TEST_F(ExportedMenuTest, ALetterRunOpenedInPlasmasMenuIsCompleteWhenPlaced)
{
    for (const RangeRunCase& at : RangeRunCases) {
        SCOPED_TRACE(RangeRunName(at.range, at.run).toStdString());
        menu = std::make_unique<QMenu>();
        TenThousandCardsInRanges();
        exported.SetSource(menu.get());
        auto panel = Attached<PlasmaStandInPanel>();
        ALetterRunOpensWithItsCardsAndDials(*panel, {"Everyone", RangeName(at.range), RangeRunName(at.range, at.run)},
                                            [this, at] { return RangeRun(at.range, at.run); },
                                            (at.range * 28 + at.run) * 30, 30);
        QStringList grown;
        for (const int id : std::as_const(panel->grewAfterShown))
            grown.append(panel->seen.value(id));
        EXPECT_TRUE(grown.isEmpty()) << "grew once placed: " << grown.join(", ").toStdString();
    }
}

// Groups beyond what the first read of the menu fills ahead are complete when placed in Plasma's
// menu too, the last of them as the first.
TEST_F(ExportedMenuTest, EveryGroupOpenedInPlasmasMenuIsCompleteWhenPlaced)
{
    for (int group = 0; group < 15; ++group) {
        auto* cards = new QMenu(menu.get());
        FillWhenShown(cards, [this, group](QMenu& contacts) { Cards(contacts, group * 30, 30); });
        menu->addAction(QStringLiteral("Group %1").arg(group))->setMenu(cards);
    }
    exported.SetSource(menu.get());
    auto panel = Attached<PlasmaStandInPanel>();
    for (int group = 0; group < 15; ++group) {
        const QString name = QStringLiteral("Group %1").arg(group);
        const QList<int> opened = OpenPath(*panel, {name});
        ASSERT_EQ(opened.size(), 1) << name.toStdString();
        EXPECT_EQ(panel->Labels(opened.first()).size(), 30) << name.toStdString();
        EXPECT_FALSE(panel->grewAfterShown.contains(opened.first())) << name.toStdString() << " grew once placed";
        panel->Close(opened.first());
    }
}

// Told of the submenus of a level it has not read, Plasma's panel asks for all of them at once;
// each is answered with its items, none turned away as a burst of whole reads is.
TEST_F(ExportedMenuTest, APanelThatAsksForManyLevelsAtOnceGetsEachOne)
{
    TenThousandCardsInRanges();
    exported.SetSource(menu.get());
    auto panel = Attached<PlasmaStandInPanel>();
    const QList<int> opened = OpenPath(*panel, {"Everyone"});
    ASSERT_EQ(opened.size(), 1);
    const QList<int> ranges = panel->ItemOf(opened.first()).children;
    ASSERT_EQ(ranges.size(), 12);

    QDBusConnection client = bus.Connect();
    std::vector<std::unique_ptr<QDBusPendingCallWatcher>> reads;
    for (const int range : ranges) {
        QDBusMessage read = QDBusMessage::createMethodCall(program.baseService(), MenuPath,
                                                           "com.canonical.dbusmenu", "GetLayout");
        read.setArguments({range, 1, QStringList()});
        reads.push_back(std::make_unique<QDBusPendingCallWatcher>(client.asyncCall(read, WaitMs)));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::all_of(reads.cbegin(), reads.cend(), [](const auto& read) { return read->isFinished(); }); },
        WaitMs));
    for (size_t i = 0; i < reads.size(); ++i) {
        const QDBusMessage reply = reads[i]->reply();
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << "range " << i << ": " << reply.errorName().toStdString();
        EXPECT_EQ(ReadDBusMenuLayout(reply.arguments().at(1).value<QDBusArgument>()).children.size(), 28)
            << "range " << i;
    }
}

TEST_F(ExportedMenuTest, ALetterRunOpenedInAPanelThatWaitsForTheAnswerShowsItsCardsAndDials)
{
    TenThousandCards();
    exported.SetSource(menu.get());
    ALetterRunOfTenThousandCardsOpensWithItsCardsAndDials(*Attached<LxqtStandInPanel>());
}

// MATE's panel asks about and opens the top menu alone, never a submenu: as the top menu opens,
// the letter runs it can reach come with their cards, a card of several numbers with them, and
// each later whole read (after a sync, at another opening) keeps them submenus.
TEST_F(ExportedMenuTest, ALetterRunShowsItsCardsInAPanelThatNeverAsksASubmenuToFill)
{
    TenThousandCards();
    exported.SetSource(menu.get());
    auto panel = Attached<MateStandInPanel>();
    // MATE reads the whole menu again at every LayoutUpdated: the fill is one.
    EXPECT_EQ(panel->layoutUpdates, 1);
    for (int read = 1; read <= 3; ++read) {
        if (read > 1) {
            Dialling(Run(17)->addAction(QStringLiteral("Card 03400%1").arg(read)));
            panel->Settle();
            panel->Close(0);
            panel->OpenTop();
        }
        ASSERT_GE(panel->wholeReads, read);
        const QList<int> opened = OpenPath(*panel, {"Everyone", RunName(17)});
        ASSERT_EQ(opened.size(), 2) << "read " << read;
        const QStringList cards = panel->Labels(opened.last());
        ASSERT_EQ(cards.size(), 200 + read - 1) << "read " << read;
        EXPECT_EQ(cards.at(5), CardName(3405)) << "read " << read;
        const int numbers = panel->Find(CardName(3400), opened.last());
        ASSERT_TRUE(panel->Open(numbers)) << "read " << read;
        EXPECT_EQ(panel->Labels(numbers), QStringList({CardName(3400) + " mobile", CardName(3400) + " work"}))
            << "read " << read;
        EXPECT_EQ(panel->Labels(panel->Find(RunName(49), opened.first())).size(), 200) << "read " << read;
        panel->Click(panel->Find(CardName(3400) + " work", numbers));
        panel->Click(panel->Find(CardName(3405), opened.last()));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return dialled.value(CardName(3400) + " work") == read && dialled.value(CardName(3405)) == read; },
            WaitMs))
            << "read " << read;
    }
}

// MATE's reader builds every item from each reply alone: the first whole read and those after
// each change keep every submenu a submenu and every separator a separator.
TEST_F(ExportedMenuTest, EveryWholeReadKeepsSubmenusAndSeparatorsForAReaderThatRebuildsFromEachReply)
{
    exported.SetSource(menu.get());
    auto panel = Attached<MateStandInPanel>();
    for (int read = 1; read <= 3; ++read) {
        if (read > 1) {
            menu->addAction(QStringLiteral("Change %1").arg(read));
            panel->Settle();
        }
        ASSERT_GE(panel->wholeReads, read);
        for (const QString label : {"Recent Calls", "All", "Work"}) {
            const int id = panel->Find(label);
            ASSERT_NE(id, 0) << label.toStdString();
            EXPECT_EQ(panel->ItemOf(id).properties.value("children-display").toString(), "submenu")
                << label.toStdString() << ", read " << read;
        }
        const int separator = panel->ItemOf(0).children.value(2);
        EXPECT_EQ(panel->ItemOf(separator).properties.value("type").toString(), "separator") << "read " << read;
        EXPECT_EQ(panel->Labels(panel->Find("All")), QStringList({"Ny_full", "Tom & Jerry", "Anna Abbott"}));
    }
    panel->Click(panel->Find("Tom & Jerry", panel->Find("All")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialled.value("Tom && Jerry") == 1; }, WaitMs));
}

// MATE's panel reads the whole menu again at each LayoutUpdated, whatever submenu it names: a
// sync that changes several letter runs is one read of 10,000 cards there, not one per run. Once
// another panel asks about the menu after it, a change is told by the submenu it changed again,
// as the other panels refresh only the submenu named.
TEST_F(ExportedMenuTest, ASyncThatChangesSeveralSubmenusIsOneWholeReadForAPanelThatReadsTheWholeMenu)
{
    TenThousandCards();
    exported.SetSource(menu.get());
    auto mate = Attached<MateStandInPanel>();
    const int reads = mate->wholeReads;
    const int told = mate->layoutUpdates;
    Dialling(Run(3)->addAction(QStringLiteral("Card 00600a")));
    Dialling(Run(40)->addAction(QStringLiteral("Card 08000a")));
    mate->Settle();
    EXPECT_EQ(mate->layoutUpdates - told, 1);
    EXPECT_EQ(mate->toldParents.last(), 0);
    EXPECT_EQ(mate->wholeReads - reads, 1);
    const int everyone = mate->Find("Everyone");
    EXPECT_TRUE(mate->Labels(mate->Find(RunName(3), everyone)).contains("Card 00600a"));
    EXPECT_TRUE(mate->Labels(mate->Find(RunName(40), everyone)).contains("Card 08000a"));

    const int run = mate->Find(RunName(3), everyone);
    auto lxqt = Attached<LxqtStandInPanel>();
    Dialling(Run(3)->addAction(QStringLiteral("Card 00600b")));
    lxqt->Settle();
    ASSERT_FALSE(lxqt->toldParents.isEmpty());
    EXPECT_EQ(lxqt->toldParents.last(), run);
}

// Beyond what is filled for MATE's panel (here a second group of 10,000 cards), a submenu offers
// "Show Items": a click on it brings its cards to the panel's next read, where a click on a card
// dials; only the few asked for last keep them, so what the panel reads stays bounded.
TEST_F(ExportedMenuTest, ASubmenuBeyondTheFillComesByAClickInAPanelThatNeverAsksOneToFill)
{
    TenThousandCards();
    TenThousandCards("Family");
    exported.SetSource(menu.get());
    auto panel = Attached<MateStandInPanel>();
    const auto runOf = [&](int run) { return panel->Find(RunName(run), panel->Find("Family")); };
    ASSERT_TRUE(panel->HoldsSubmenu(runOf(17)));
    ASSERT_EQ(panel->Labels(runOf(17)), QStringList{"Show Items"});
    const qsizetype filled = panel->items.size();
    for (const int run : {17, 18, 19, 20}) {
        panel->Click(panel->ItemOf(runOf(run)).children.value(0));
        panel->Close(0);
        panel->OpenTop();
        const QStringList cards = panel->Labels(runOf(run));
        ASSERT_EQ(cards.size(), 200) << "run " << run;
        EXPECT_EQ(cards.at(5), CardName(run * 200 + 5)) << "run " << run;
    }
    const int numbers = panel->Find(CardName(4000), runOf(20));
    ASSERT_TRUE(panel->HoldsSubmenu(numbers));
    panel->Click(panel->ItemOf(numbers).children.value(0));
    panel->Close(0);
    panel->OpenTop();
    const int card = panel->Find(CardName(4000), runOf(20));
    EXPECT_EQ(panel->Labels(card), QStringList({CardName(4000) + " mobile", CardName(4000) + " work"}));
    panel->Click(panel->Find(CardName(4000) + " work", card));
    panel->Click(panel->Find(CardName(4005), runOf(20)));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return dialled.value(CardName(4000) + " work") == 1 && dialled.value(CardName(4005)) == 1; }, WaitMs));
    EXPECT_EQ(panel->Labels(runOf(17)), QStringList{"Show Items"});
    EXPECT_LE(panel->items.size(), filled + 3 * 200);
}

// In a panel that never asks a submenu to fill, a group whose members have no number fills to
// nothing: it shows the greyed placeholder other panels show, never a "Show Items" that a click
// leaves as it was.
TEST_F(ExportedMenuTest, AnEmptyGroupOffersNothingToShowInAPanelThatNeverAsksASubmenuToFill)
{
    auto* empty = new QMenu(menu.get());
    FillWhenShown(empty, [](QMenu&) {});
    menu->addAction("No Numbers")->setMenu(empty);
    exported.SetSource(menu.get());
    auto panel = Attached<MateStandInPanel>();
    for (int opening = 0; opening < 2; ++opening) {
        // A sync: the panel reads the whole menu again.
        menu->addAction(QStringLiteral("Change %1").arg(opening));
        panel->Settle();
        const int group = panel->Find("No Numbers");
        ASSERT_TRUE(panel->HoldsSubmenu(group)) << "opening " << opening;
        const QList<int> shown = panel->ItemOf(group).children;
        ASSERT_EQ(shown.size(), 1) << "opening " << opening;
        const QVariantMap placeholder = panel->ItemOf(shown.first()).properties;
        EXPECT_EQ(placeholder.value("label").toString(), "…") << "opening " << opening;
        EXPECT_FALSE(placeholder.value("enabled", true).toBool()) << "opening " << opening;
        panel->Click(shown.first());
        panel->Close(0);
        panel->OpenTop();
    }
}

// A panel that opens the top menu as MATE's does (so the submenus it can reach are filled for
// it) and then leaves the bus, or asks nothing more for a while, leaves no more behind than any
// panel reads: another panel's whole read comes back within the bound.
TEST_F(ExportedMenuTest, WhatWasFilledForAPanelThatNeverAsksASubmenuToFillGoesWithIt)
{
    struct Case {
        const char* name;
        bool leaves;
    };
    const struct QuietTimeRestored {
        int saved = ExportedMenu::QuietReaderMs;
        ~QuietTimeRestored() { ExportedMenu::QuietReaderMs = saved; }
    } restored;
    for (const Case& each : {Case{"leaves the bus", true}, Case{"goes quiet", false}}) {
        SCOPED_TRACE(each.name);
        menu = std::make_unique<QMenu>();
        TenThousandCards();
        exported.SetSource(menu.get());
        auto mate = Attached<MateStandInPanel>();
        ASSERT_GT(mate->items.size(), 10000);
        if (each.leaves) {
            mate.reset();
        } else {
            // Its last question, after which it asks nothing for a while.
            ExportedMenu::QuietReaderMs = 200;
            mate->Close(0);
            mate->OpenTop();
        }
        auto xfce = Attached<XfceStandInPanel>();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                xfce->Settle();
                return xfce->items.size() < 1200;
            },
            WaitMs))
            << xfce->items.size() << " items read";
        const QList<int> opened = OpenPath(*xfce, {"Everyone", RunName(17)});
        ASSERT_EQ(opened.size(), 2);
        // What it read: Xfce's panel keeps showing the placeholder a run opened with.
        EXPECT_EQ(xfce->ItemOf(opened.last()).children.size(), 200);
        ExportedMenu::QuietReaderMs = restored.saved;
        xfce.reset();
        mate.reset();
    }
}

// Plasma's menu lets the LayoutUpdated of a submenu pass that it has just read again for an
// AboutToShow answered true: a number a sync adds under a card then shows at the card's next
// opening, as the panel has not read the card as it now stands.
TEST_F(ExportedMenuTest, ACardChangedWhileAPanelLetItsSignalPassShowsTheChangeAtItsNextOpening)
{
    exported.SetSource(menu.get());
    auto panel = Attached<PlasmaStandInPanel>();
    QMenu* numbers = nullptr;
    for (const QString& added : {"home", "fax"}) {
        const QList<int> opened = OpenPath(*panel, {"All", "Anna Abbott"});
        ASSERT_EQ(opened.size(), 2);
        numbers = group->actions().at(2)->menu();
        ASSERT_NE(numbers, nullptr);
        QStringList expected;
        for (QAction* number : numbers->actions())
            expected.append(number->text());
        EXPECT_EQ(panel->Labels(opened.last()), expected) << added.toStdString();
        panel->Close(opened.last());
        panel->Close(opened.first());
        Dialling(numbers->addAction(added));
        panel->Settle();
    }
    const QList<int> opened = OpenPath(*panel, {"All", "Anna Abbott"});
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(panel->Labels(opened.last()), QStringList({"mobile", "work", "home", "fax"}));
    panel->Click(panel->Find("fax", opened.last()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialled.value("fax") == 1; }, WaitMs));
}

// An open submenu is the panel's that opened it: once that panel leaves the bus without telling
// it closed, or opens the top menu again, a change reaches another panel at once, not after the
// longest hold for an open submenu.
TEST_F(ExportedMenuTest, ASubmenuLeftOpenByAPanelThatWentHoldsNoChangeBack)
{
    struct Case {
        const char* name;
        bool leaves;
    };
    exported.SetSource(menu.get());
    auto other = Attached<LxqtStandInPanel>();
    int round = 0;
    for (const Case& each : {Case{"leaves the bus", true}, Case{"opens the top menu again", false}}) {
        SCOPED_TRACE(each.name);
        auto opener = Attached<KdeStandInPanel>();
        ASSERT_EQ(OpenPath(*opener, {"All"}).size(), 1);
        if (each.leaves)
            opener.reset();
        else
            opener->Attach();
        const QString contact = QStringLiteral("Late %1").arg(++round);
        const QString item = QStringLiteral("Recent %1").arg(round);
        Dialling(group->addAction(contact));
        menu->addAction(item);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                other->Settle();
                return other->Labels(0).contains(item) && other->Labels(other->Find("All")).contains(contact);
            },
            WaitMs))
            << other->Labels(0).join(" | ").toStdString();
    }
}

// Whatever was opened in a day, a panel reads the top menu, what was filled ahead and the few
// submenus opened last: not every letter run once opened.
TEST_F(ExportedMenuTest, EveryLetterRunOpenedAndClosedLeavesTheWholeReadBounded)
{
    TenThousandCards();
    exported.SetSource(menu.get());
    auto panel = Attached<LxqtStandInPanel>();
    const int everyone = panel->Find("Everyone");
    ASSERT_TRUE(panel->Open(everyone));
    for (int run = 0; run < 50; ++run) {
        const int id = panel->Find(RunName(run), everyone);
        ASSERT_TRUE(panel->Open(id)) << run;
        ASSERT_EQ(panel->Labels(id).size(), 200) << run;
        panel->Close(id);
    }
    panel->Close(everyone);
    // A panel that reads the whole menu holds what it read.
    EXPECT_LT(Attached<XfceStandInPanel>()->items.size(), 1200);
    const QList<int> last = OpenPath(*panel, {"Everyone", RunName(49)});
    ASSERT_EQ(last.size(), 2);
    EXPECT_EQ(panel->Labels(last.last()).size(), 200);
}

// GNOME's extension closes a submenu whenever a reply or a signal carries its item's
// "children-display", and every reply carries it: a submenu open while the book changes stays
// open, shows at once what changed of its items, and the items that came once it closes; closed
// and opened again it is the same item.
TEST_F(ExportedMenuTest, ASubmenuThatChangesWhileOpenStaysOpenInGnome)
{
    exported.SetSource(menu.get());
    auto panel = Attached<GnomeStandInPanel>();
    const int all = panel->Find("All");
    ASSERT_TRUE(panel->Open(all));
    group->addAction("Zoë_late");
    group->actions().at(0)->setText("Ny_fuller");
    group->actions().at(1)->setVisible(false);
    menu->addAction("Recent_new");
    panel->Settle();
    EXPECT_TRUE(panel->ItemOf(all).open);
    EXPECT_EQ(panel->ItemOf(all).closedByRebuild, 0);
    EXPECT_EQ(panel->Labels(all), QStringList({"Ny_fuller", "Anna Abbott"}));
    // The holding item itself changes: only that is sent.
    menu->actions().at(6)->setText("Everyone");
    panel->Settle();
    EXPECT_TRUE(panel->ItemOf(all).open);
    EXPECT_EQ(panel->Find("Everyone"), all);

    panel->Close(all);
    EXPECT_EQ(panel->Labels(all), QStringList({"Ny_fuller", "Anna Abbott", "Zoë_late"}));
    EXPECT_EQ(panel->Labels(0).last(), "Recent_new");
    ASSERT_TRUE(panel->Open(all));
    panel->Close(all);
    ASSERT_TRUE(panel->Open(all));
    EXPECT_EQ(panel->ItemOf(all).closedByRebuild, 0) << "the item the user clicked stays the one the panel shows";
    const QList<QAction*> emptied = group->actions();
    for (QAction* action : emptied)
        group->removeAction(action);
    panel->Settle();
    EXPECT_TRUE(panel->ItemOf(all).open);
    panel->Close(all);
    EXPECT_EQ(panel->Labels(all).size(), 1) << "an emptied submenu still holds its placeholder";
}

// A submenu of thousands filled as it opens is told in one signal; closed, the whole menu a
// panel reads holds a few items again.
TEST_F(ExportedMenuTest, AFillOfThousandsIsOneChangeAndAClosedSubmenuHoldsOnlyItsPlaceholder)
{
    AddBigSubmenu();
    exported.SetSource(menu.get());
    // A panel that reads the whole menu after every change, and keeps an open submenu open.
    auto panel = Attached<XfceStandInPanel>();
    const qsizetype closedSize = panel->items.size();
    const int big = panel->Find("Big");
    const int before = panel->layoutUpdates;
    ASSERT_TRUE(panel->Open(big));
    EXPECT_LE(panel->layoutUpdates - before, 1);
    // What it read: a submenu beyond any fill ahead opens with its placeholder in Xfce's panel,
    // which keeps showing that.
    EXPECT_EQ(panel->ItemOf(big).children.size(), 3000);
    panel->Close(big);
    EXPECT_EQ(panel->items.size(), closedSize);
}

// The same menu handed over again (its panel went and came back): a submenu that was filled
// when it opened before holds only its placeholder until it opens again, as it did when closed.
TEST_F(ExportedMenuTest, AMenuHandedOverAgainKeepsItsLargeSubmenusClosed)
{
    AddBigSubmenu();
    exported.SetSource(menu.get());
    auto panel = Attached<XfceStandInPanel>();
    const qsizetype closedSize = panel->items.size();
    ASSERT_TRUE(panel->Open(panel->Find("Big")));
    panel->Close(panel->Find("Big"));
    exported.SetSource(nullptr);
    exported.SetSource(menu.get());
    auto returned = Attached<XfceStandInPanel>();
    EXPECT_EQ(returned->items.size(), closedSize);
    ASSERT_TRUE(returned->Open(returned->Find("Big")));
    EXPECT_EQ(returned->ItemOf(returned->Find("Big")).children.size(), 3000) << "read, as above";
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
