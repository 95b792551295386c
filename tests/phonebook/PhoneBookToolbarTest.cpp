/*
 * Exercises the Phone Book's toolbar: its eight fixed items, the two signals by which it reports
 * to its window, the menu of the Location item and the search field added after the rest. A plain
 * item is reported through Action; an entry of an item's menu goes through DropDownMenuAction,
 * together with the item it belongs to. Tests that click show the widget and wait for it to be
 * exposed first, and they reach an item's button through widgetForAction.
 */
#include "phonebook/PhoneBookToolbar.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

TEST(PhoneBookToolbar, ItemsStandInTheirOrderWithCaptionsPicturesAndEnabling)
{
    PhoneBookToolbar toolbar;
    struct Case {
        const char* name;
        QString caption;
        bool enabled;
        bool icon;
    };
    const Case cases[] = {
        {"groupsItem", "Groups", true, true},         {"ToolItem2", "", true, false},
        {"locationsItem", "Location", true, true},    {"showCardItem", "Show Card", false, true},
        {"scheduleItem", "Schedule", false, true},    {"sendSMSItem", "Send SMS", false, true},
        {"showLogItem", "Show Log", true, true},      {"ToolItem8", "Untitled", true, false},
    };
    ASSERT_EQ(toolbar.Count(), 8);
    EXPECT_EQ(toolbar.actions().size(), 8) << "the toolbar shows the items and nothing else";
    for (int i = 0; i < 8; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        QAction* item = toolbar.Item(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(toolbar.actions().at(i), item);
        EXPECT_EQ(item->objectName(), c.name);
        EXPECT_EQ(item->text(), c.caption);
        EXPECT_EQ(item->isEnabled(), c.enabled);
        EXPECT_EQ(!item->icon().isNull(), c.icon);
    }
    EXPECT_TRUE(toolbar.ToolItem2->isSeparator());
    const QAction* fields[] = {toolbar.groupsItem,   toolbar.ToolItem2,    toolbar.locationsItem,
                               toolbar.showCardItem, toolbar.scheduleItem, toolbar.sendSMSItem,
                               toolbar.showLogItem,  toolbar.ToolItem8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fields[i], toolbar.Item(i));
    // Valid positions run from 0 to 7; one past the end and a negative one both give null.
    EXPECT_EQ(toolbar.Item(8), nullptr);
    EXPECT_EQ(toolbar.Item(-1), nullptr);
}

TEST(PhoneBookToolbar, ClickedItemsReachTheWindowByName)
{
    PhoneBookToolbar toolbar;
    toolbar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar));
    // This item starts out disabled, so it has to be enabled before its click can count. The
    // schedule item is left disabled on purpose: it is clicked last and must add no name to the
    // list.
    toolbar.showCardItem->setEnabled(true);
    QSignalSpy actions(&toolbar, &PhoneBookToolbar::Action);
    for (QAction* item : {toolbar.groupsItem, toolbar.showCardItem, toolbar.showLogItem})
        QTest::mouseClick(toolbar.widgetForAction(item), Qt::LeftButton);
    QTest::mouseClick(toolbar.widgetForAction(toolbar.scheduleItem), Qt::LeftButton);

    QStringList names;
    for (const QList<QVariant>& args : actions)
        names << args.at(0).value<QAction*>()->objectName();
    EXPECT_EQ(names, QStringList({"groupsItem", "showCardItem", "showLogItem"}))
        << "a disabled item reports nothing";
}

TEST(PhoneBookToolbar, LocationDropDownReportsTheChosenEntry)
{
    PhoneBookToolbar toolbar;
    auto* first = new QMenu;
    first->addAction("Home");
    toolbar.SetItemMenu(toolbar.locationsItem, first);
    auto* menu = new QMenu;
    QAction* office = menu->addAction("Office");
    menu->addSeparator();
    menu->addAction("Edit Locations…");
    QPointer<QMenu> replaced = first;
    toolbar.SetItemMenu(toolbar.locationsItem, menu);
    // No event loop runs in this test, so a deletion put off with deleteLater would not happen by
    // itself; this call carries it out. The QPointer then shows whether the replaced menu is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(replaced.isNull());
    EXPECT_EQ(toolbar.locationsItem->menu(), menu);

    QSignalSpy chosen(&toolbar, &PhoneBookToolbar::DropDownMenuAction);
    QSignalSpy pushed(&toolbar, &PhoneBookToolbar::Action);
    office->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<QAction*>(), toolbar.locationsItem);
    EXPECT_EQ(chosen.at(0).at(1).value<QAction*>(), office);
    // Choosing an entry must not count as a push of the Location item as well, or the window would
    // be told twice of one choice.
    EXPECT_EQ(pushed.count(), 0);
    auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(toolbar.locationsItem));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
}

// One click on Location brings up the locations themselves, not a menu that leads to them.
TEST(PhoneBookToolbar, OneClickOnLocationShowsTheLocationsToChooseFrom)
{
    PhoneBookToolbar toolbar;
    auto* menu = new QMenu;
    menu->addAction("Home")->setCheckable(true);
    QAction* office = menu->addAction("Office");
    office->setCheckable(true);
    office->setChecked(true);
    menu->addSeparator();
    menu->addAction("Edit Locations…");
    toolbar.SetItemMenu(toolbar.locationsItem, menu);
    toolbar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar));
    auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(toolbar.locationsItem));
    ASSERT_NE(button, nullptr);

    QSignalSpy chosen(&toolbar, &PhoneBookToolbar::DropDownMenuAction);
    QStringList shown;
    bool popped = false;
    // The menu opened by the click runs its own event loop, and mouseClick returns only after the
    // menu has closed. The look at the menu is therefore queued before the click and runs while
    // the menu is open. If nothing popped up, popped stays false and the test fails at the
    // assertion.
    QTimer::singleShot(0, &toolbar, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        popped = true;
        // The entries are read before Home is clicked, because clicking a checkable entry switches
        // its mark.
        for (const QAction* entry : popup->actions())
            shown << (entry->isSeparator() ? "-" : entry->text() + (entry->isChecked() ? " ✓" : ""));
        const QRect home = popup->actionGeometry(popup->actions().value(0));
        QTest::mouseClick(popup, Qt::LeftButton, {}, home.center());
        // Whatever the click left open is closed, so that a wrong menu fails rather than waits.
        QTimer::singleShot(0, &toolbar, [] {
            while (QWidget* left = QApplication::activePopupWidget())
                left->close();
        });
    });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(popped);
    EXPECT_EQ(shown, QStringList({"Home", "Office ✓", "-", "Edit Locations…"}));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(1).value<QAction*>(), menu->actions().at(0));

    // A screen reader has to be able to open the menu too, so the button must offer the show-menu
    // action through its accessible interface.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(access, nullptr);
    ASSERT_NE(access->actionInterface(), nullptr);
    EXPECT_TRUE(access->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
}

// The buttons carry no help tag: a tool tip repeating the caption under the icon would
// only say it twice, to the eye and to a screen reader.
TEST(PhoneBookToolbar, ButtonsShowNoToolTip)
{
    QWidget window;
    auto* toolbar = new PhoneBookToolbar(&window);
    toolbar->SetItemMenu(toolbar->locationsItem, new QMenu);
    window.resize(800, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A button whose item changes later takes the item's look again.
    toolbar->showCardItem->setEnabled(true);
    toolbar->showCardItem->setText("Edit Card");
    // The separator and the unused last item are left out; these six are the items with a picture.
    for (QAction* item : {toolbar->groupsItem, toolbar->locationsItem, toolbar->showCardItem,
                          toolbar->scheduleItem, toolbar->sendSMSItem, toolbar->showLogItem}) {
        SCOPED_TRACE(item->objectName().toStdString());
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(item));
        ASSERT_NE(button, nullptr);
        // An action without a tool tip of its own reports its text as one, and a tool button takes
        // that over from its action. The tip is thus empty only if the toolbar sees to it, also
        // after the caption has changed.
        EXPECT_EQ(button->toolTip(), "");
        // Sending the help event directly asks for the tip at once, without the pointer having to
        // rest on the button.
        QHelpEvent help(QEvent::ToolTip, button->rect().center(),
                        button->mapToGlobal(button->rect().center()));
        QApplication::sendEvent(button, &help);
        EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
        // Any tip still showing is hidden, so that it is not held against the next button.
        QToolTip::hideText();
    }
}

TEST(PhoneBookToolbar, SearchFieldFollowsTheLastItem)
{
    PhoneBookToolbar toolbar;
    auto* field = new QLineEdit;
    toolbar.AppendSearchField(field, "Search");
    // The fixed items keep positions 0 to 7, so the field is the ninth action, at index 8.
    ASSERT_EQ(toolbar.actions().size(), 9);
    EXPECT_EQ(toolbar.widgetForAction(toolbar.actions().at(8)), field);
    EXPECT_EQ(toolbar.actions().at(7), toolbar.ToolItem8);
}
