#include "platform/ExportedMenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each item of a copy as "text", with its states where they are not the usual ones.
QStringList Items(const QMenu& menu)
{
    QStringList items;
    for (const QAction* action : menu.actions()) {
        QString item = action->isSeparator() ? QStringLiteral("---") : action->text();
        if (!action->isEnabled())
            item += " [disabled]";
        if (!action->isVisible())
            item += " [hidden]";
        if (action->isCheckable())
            item += action->isChecked() ? " [x]" : " [ ]";
        if (action->menu())
            item += " >";
        items.append(item);
    }
    return items;
}

QMenu* SubmenuOf(const QMenu& menu, qsizetype index) { return menu.actions().at(index)->menu(); }

class ExportedMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu = std::make_unique<QMenu>();
        menu->addAction("la_viento");
        menu->addAction("AT&&T");
        menu->addSeparator();
        auto* location = menu->addAction("Home_Office");
        location->setCheckable(true);
        location->setChecked(true);
        menu->addAction("Hang up")->setEnabled(false);
        group = new QMenu(menu.get());
        // Filled when first about to show, as the status menu's groups are.
        QObject::connect(group, &QMenu::aboutToShow, group, [this] {
            group->addAction("Ny_full");
            group->addAction("Tom && Jerry");
        }, Qt::SingleShotConnection);
        menu->addAction("All")->setMenu(group);
    }

    std::unique_ptr<QMenu> menu;
    QMenu* group = nullptr;
    ExportedMenu exported;
};

TEST_F(ExportedMenuTest, TheCopyCarriesEveryItemWithItsStatesAndItsTextForThePanel)
{
    exported.SetSource(menu.get());
    const QStringList expected{"la__viento", "AT&&T", "---", "Home__Office [x]", "Hang up [disabled]", "All >"};
    EXPECT_EQ(Items(*exported.Copy()), expected);
    EXPECT_EQ(menu->actions().at(0)->text(), "la_viento") << "the menu itself keeps its texts";

    QMenu* copiedGroup = SubmenuOf(*exported.Copy(), 5);
    ASSERT_NE(copiedGroup, nullptr);
    EXPECT_TRUE(Items(*copiedGroup).isEmpty());
    QSignalSpy shown(menu.get(), &QMenu::aboutToShow);
    emit exported.Copy()->aboutToShow();
    EXPECT_EQ(shown.count(), 1) << "the panel's question reaches the menu";
    emit copiedGroup->aboutToShow();
    EXPECT_EQ(Items(*copiedGroup), QStringList({"Ny__full", "Tom && Jerry"}));
}

TEST_F(ExportedMenuTest, TheCopyFollowsTheMenuAsItemsComeChangeAndGo)
{
    exported.SetSource(menu.get());
    QAction* hangUp = menu->actions().at(4);
    hangUp->setEnabled(true);
    menu->actions().at(3)->setChecked(false);
    menu->actions().at(0)->setText("Оля (la_viento)");
    menu->insertAction(menu->actions().at(1), new QAction("First_inserted", menu.get()));
    menu->removeAction(menu->actions().at(3)); // the separator
    delete menu->actions().at(0);
    EXPECT_EQ(Items(*exported.Copy()),
              QStringList({"First__inserted", "AT&&T", "Home__Office [ ]", "Hang up", "All >"}));

    // A submenu replaced, as the Recent Calls submenu is on each call.
    auto* recent = new QMenu(menu.get());
    recent->addAction("555_0100");
    QPointer<QMenu> oldCopy = SubmenuOf(*exported.Copy(), 4);
    menu->actions().at(4)->setMenu(recent);
    delete group;
    EXPECT_EQ(Items(*SubmenuOf(*exported.Copy(), 4)), QStringList{"555__0100"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(oldCopy) << "the copy of a menu that is gone goes with it";
}

TEST_F(ExportedMenuTest, ChoosingAnItemOfTheCopyChoosesTheMenusOwn)
{
    exported.SetSource(menu.get());
    QAction* location = menu->actions().at(3);
    QSignalSpy chosen(location, &QAction::triggered);
    exported.Copy()->actions().at(3)->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().toBool(), false) << "chosen as a click would choose it";
    EXPECT_EQ(Items(*exported.Copy()).at(3), "Home__Office [ ]") << "the copy shows the menu's mark";
}

// An item hidden since the panel read the menu: the panel may still show it until it reads
// the menu again, and a click it sends for it still reaches the item.
TEST_F(ExportedMenuTest, AHiddenItemStillAnswersAClickOnItsCopy)
{
    exported.SetSource(menu.get());
    QAction* first = menu->actions().at(0);
    QSignalSpy chosen(first, &QAction::triggered);
    first->setVisible(false);
    QAction* copy = exported.Copy()->actions().at(0);
    EXPECT_FALSE(copy->isVisible());

    copy->trigger();
    EXPECT_EQ(chosen.count(), 1);
}

// The panel opens "All" and closes it again: the copy shows it empty (a panel reads the whole
// menu after every change), and about to show again it is the same copy, with the same
// items (the numbers the panel knows them by), and what came to the menu meanwhile. A click
// on an item the panel showed still reaches the menu's own, also one the panel tells after
// the close; the top level never closes.
TEST_F(ExportedMenuTest, AClosedSubmenuStandsEmptyUntilItIsAboutToShowAgain)
{
    exported.SetSource(menu.get());
    QAction* allItem = exported.Copy()->actions().at(5);
    QMenu* copiedGroup = allItem->menu();
    emit copiedGroup->aboutToShow();
    const QList<QAction*> shownItems = copiedGroup->actions();
    ASSERT_EQ(Items(*copiedGroup), QStringList({"Ny__full", "Tom && Jerry"}));

    QSignalSpy chosen(group->actions().at(1), &QAction::triggered);
    // The tray hands a click on through the event loop.
    QMetaObject::invokeMethod(shownItems.at(1), &QAction::trigger, Qt::QueuedConnection);
    QSignalSpy hidden(group, &QMenu::aboutToHide);
    emit copiedGroup->aboutToHide();
    EXPECT_EQ(hidden.count(), 1) << "the menu learns that its submenu closed";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(chosen.count(), 1) << "the click told before the close";
    shownItems.at(1)->trigger();
    EXPECT_EQ(chosen.count(), 2) << "a click told after the close";
    QMenu* standIn = allItem->menu();
    ASSERT_NE(standIn, nullptr) << "the item still opens a submenu";
    EXPECT_NE(standIn, copiedGroup);
    EXPECT_TRUE(Items(*standIn).isEmpty());
    EXPECT_EQ(group->actions().size(), 2) << "the menu keeps its items for the screen";
    EXPECT_EQ(Items(*exported.Copy()).at(5), "All >");

    group->addAction("Zoë_late");
    group->actions().at(0)->setText("Ny_fuller");
    EXPECT_TRUE(Items(*allItem->menu()).isEmpty()) << "closed, it stays empty as the menu changes";

    QSignalSpy shown(group, &QMenu::aboutToShow);
    emit standIn->aboutToShow();
    EXPECT_EQ(shown.count(), 1) << "the menu may fill itself again";
    ASSERT_EQ(allItem->menu(), copiedGroup);
    EXPECT_EQ(Items(*copiedGroup), QStringList({"Ny__fuller", "Tom && Jerry", "Zoë__late"}));
    EXPECT_EQ(copiedGroup->actions().mid(0, 2), shownItems) << "the items the panel was shown are kept";

    // Closed and opened again, as often as the user likes.
    emit copiedGroup->aboutToHide();
    EXPECT_EQ(allItem->menu(), standIn);
    emit standIn->aboutToShow();
    EXPECT_EQ(allItem->menu(), copiedGroup);
    EXPECT_EQ(Items(*copiedGroup).size(), 3);

    emit exported.Copy()->aboutToHide();
    EXPECT_EQ(Items(*exported.Copy()).size(), 6);
    EXPECT_EQ(allItem->menu(), copiedGroup);
}

TEST_F(ExportedMenuTest, ANewMenuOrNoneLeavesNothingOfTheOldOne)
{
    exported.SetSource(menu.get());
    QMenu* copy = exported.Copy();
    QMenu other;
    other.addAction("Other_menu");
    exported.SetSource(&other);
    EXPECT_EQ(exported.Copy(), copy) << "the tray keeps the copy it was given";
    EXPECT_EQ(Items(*copy), QStringList{"Other__menu"});
    menu->addAction("late");
    QSignalSpy shown(menu.get(), &QMenu::aboutToShow);
    emit copy->aboutToShow();
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(Items(*copy), QStringList{"Other__menu"});

    exported.SetSource(nullptr);
    EXPECT_TRUE(Items(*copy).isEmpty());
    menu.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Items(*copy).isEmpty());
}

TEST_F(ExportedMenuTest, AMenuThatGoesEmptiesTheCopy)
{
    exported.SetSource(menu.get());
    menu.reset();
    EXPECT_TRUE(Items(*exported.Copy()).isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
