/*
 * Opens windows of the application and checks the roles, names, states, values and actions that
 * their controls expose through QAccessible. A test reaches a control through a widget pointer and
 * Of(), or by its spoken name through AccessibleNamed(), and several then press it through its
 * action interface and look at the widget for the effect. ASSERT guards pointers and counts that
 * later lines depend on, while EXPECT lets a test go on and report more. Preferences holds static
 * state shared between tests: PhoneBook() sets the group before opening its window, and the test
 * that switches location puts the index back.
 */
#include "accessibility/AccessibleTree.h"
#include "accessibility/WindowsFixture.h"
#include "app/LargeType.h"
#include "calendar/MiniCalendar.h"
#include "calendar/icalScheduleWD.h"
#include "phonebook/DialButton.h"
#include "phonebook/LargeTypeWindow.h"
#include "phonebook/PhoneBookList.h"
#include "phonebook/PhoneBookToolbar.h"
#include "prefswindow/ModemAdvancedWD.h"
#include "toolkit/SmartSplitter.h"

#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Qt creates the interface on first request and keeps it in its own cache, so callers don't delete
// it.
QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// Gives an empty list both for a node with no action interface and for one that currently offers
// no action, so callers can compare or search without a null check.
QStringList Actions(QAccessibleInterface* node)
{
    QAccessibleActionInterface* actions = node->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

class ControlInterfaces : public WindowTree {
protected:
    // The cast is unchecked: it relies on Show() handing over a PhoneBookPlainWD, which Shown()
    // passes on as a more general type.
    PhoneBookPlainWD* PhoneBook()
    {
        Preferences::currentGroup = 1; // all contacts
        auto* window = static_cast<PhoneBookPlainWD*>(Shown(PhoneBookPlainWD::Show()));
        // Lets events already posted, such as layout requests, take effect before a test reads the
        // window.
        QCoreApplication::processEvents();
        return window;
    }
};

TEST_F(ControlInterfaces, TheContactListShowsNamedColumnsOnlyAndEveryNumberSaysWhoseItIs)
{
    PhoneBookPlainWD* window = PhoneBook();
    EXPECT_EQ(Of(window->GroupList)->text(QAccessible::Name), "Groups");
    QAccessibleInterface* list = Of(window->List);
    EXPECT_EQ(list->text(QAccessible::Name), "Contacts");

    QStringList headers;
    // The list's children include its header cells beside the data cells, so one walk both looks
    // for the card ID and gathers the headers.
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_NE(child->text(QAccessible::Name), "h-anna") << "the card ID column is not exposed";
        if (child->role() == QAccessible::ColumnHeader)
            headers << child->text(QAccessible::Name);
    }
    // Headers were gathered in child order, so this fails on a wrong order or an extra column as
    // well as on a missing one.
    EXPECT_EQ(headers, QStringList({"Name", "Label", "Number"}));

    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 3);
    // Each row becomes one string, such as "Anna Smith|work|555-12-34", so that a name is checked
    // together with the label and number beside it.
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->cellAt(row, column)->text(QAccessible::Name);
        rows << cells.join('|');
    }
    EXPECT_TRUE(rows.contains("Anna Smith|work|555-12-34")) << rows.join(", ").toStdString();
    EXPECT_TRUE(rows.contains("Anna Smith|home|(030) 777")) << "the second number is Anna's";
    // The row found in the accessible table serves as the top-level index in the widget, which
    // works because both count rows alike. The same row thus reads "Anna Smith" to a screen reader
    // and is blank in column 0 on screen.
    EXPECT_EQ(window->List->topLevelItem(rows.indexOf("Anna Smith|home|(030) 777"))->text(0), "")
        << "on screen the name shows on the contact's first row only";
}

TEST_F(ControlInterfaces, TheDialButtonIsAPushButtonNamedByWhatAPressDoes)
{
    PhoneBookPlainWD* window = PhoneBook();
    DialButton* button = window->DialBTN;
    // The button must be enabled first, since the press action is offered only then, as the end of
    // this test shows.
    button->setEnabled(true);
    QAccessibleInterface* node = Of(button);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_EQ(node->text(QAccessible::Name), "Dial");
    ASSERT_EQ(Actions(node), QStringList({QAccessibleActionInterface::pressAction()}));

    // The spy has to exist before the press: it counts only signals sent after its creation.
    QSignalSpy pressed(button, &DialButton::Action);
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed.count(), 1);

    // Two different non-zero frames are tried, so the name is shown to follow the state of the
    // call and not one particular picture.
    for (qint32 frame : {1, 4}) {
        button->State(frame);
        EXPECT_EQ(node->text(QAccessible::Name), "Hang up");
    }
    button->State(0);
    EXPECT_EQ(node->text(QAccessible::Name), "Dial");
    button->setEnabled(false);
    EXPECT_TRUE(Actions(node).isEmpty()) << "a disabled button offers no press";
}

TEST_F(ControlInterfaces, TheSplitterTheLocationDropDownAndTheLargeTypePanel)
{
    PhoneBookPlainWD* window = PhoneBook();
    QAccessibleInterface* splitter = Of(window->SmartSplitter1);
    EXPECT_EQ(splitter->role(), QAccessible::Splitter);
    ASSERT_NE(splitter->valueInterface(), nullptr);
    EXPECT_EQ(splitter->valueInterface()->currentValue().toInt(), window->SmartSplitter1->position());

    // The toolbar holds an action, not a button; widgetForAction() finds the widget made for it,
    // and the cast gives null if that is not a QToolButton.
    auto* location = qobject_cast<QToolButton*>(
        window->PhoneBookToolbar1->widgetForAction(window->PhoneBookToolbar1->locationsItem));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(Of(location)->text(QAccessible::Name), "Location");
    EXPECT_EQ(Of(location)->role(), QAccessible::ButtonMenu);
    // Asserting the action also proves that the action interface exists before the next line uses
    // it.
    ASSERT_TRUE(Actions(Of(location)).contains(QAccessibleActionInterface::showMenuAction()));
    Of(location)->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QMenu* menu = window->PhoneBookToolbar1->locationsItem->menu();
    EXPECT_TRUE(menu->isVisible()) << "the locations to choose from";
    // An open popup would keep grabbing the mouse and keyboard, so it is hidden before the test
    // goes on.
    menu->hide();

    Globals::LargeType("555 1234");
    LargeTypeWindow* panel = TopLevel<LargeTypeWindow>();
    ASSERT_NE(panel, nullptr);
    opened << panel;
    EXPECT_EQ(Of(panel)->text(QAccessible::Name), "555 1234");
}

// One click on Location shows the locations themselves; a click on another one switches.
TEST_F(ControlInterfaces, OneClickOnLocationAndOneOnAnotherLocationSwitchesToIt)
{
    PhoneBookPlainWD* window = PhoneBook();
    auto* button = qobject_cast<QToolButton*>(
        window->PhoneBookToolbar1->widgetForAction(window->PhoneBookToolbar1->locationsItem));
    ASSERT_NE(button, nullptr);
    QStringList shown;
    // Queued before the click because the click doesn't return while the menu is open: the menu
    // runs its own event loop, and this lambda runs inside it. That also keeps the captured locals
    // alive. If no menu opened, shown stays empty and the comparison after the click fails.
    QTimer::singleShot(0, window, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        for (const QAction* entry : popup->actions())
            shown << (entry->isSeparator() ? "-" : entry->text() + (entry->isChecked() ? " ✓" : ""));
        // actionGeometry() is in the popup's own coordinates, which is what mouseClick() expects.
        // Entry 1 is the second location, "Office".
        const QRect other = popup->actionGeometry(popup->actions().value(1));
        QTest::mouseClick(popup, Qt::LeftButton, {}, other.center());
        // Whatever the click left open is closed, so that a wrong menu fails rather than waits.
        QTimer::singleShot(0, window, [] {
            while (QWidget* left = QApplication::activePopupWidget())
                left->close();
        });
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shown, QStringList({"Home ✓", "Office", "-", "Edit Locations…"}));
    // The index counts locations from 0, so "Office", second in the menu, is 1.
    EXPECT_EQ(Preferences::cl, 1);
    EXPECT_EQ(window->LocationsTBSelItem, window->PhoneBookToolbar1->locationsItem->menu()->actions().at(1));
    // The location index outlives this window, so it goes back to the first location for the tests
    // that follow.
    Preferences::cl = 0;
}

TEST_F(ControlInterfaces, TheSetupAssistantsChoicesAreRadioButtons)
{
    SetupWD::Show();
    QWidget* window = Shown(SetupWD::Instance());
    const QList<QRadioButton*> radios = window->findChildren<QRadioButton*>();
    // Without this, a window with no radio buttons would pass, as the loop would check nothing.
    ASSERT_FALSE(radios.isEmpty());
    for (QRadioButton* radio : radios)
        EXPECT_EQ(Of(radio)->role(), QAccessible::RadioButton) << radio->objectName().toStdString();
}

TEST_F(ControlInterfaces, PreferencesPageTabsCarryTheirSelectedStateAndCanBePressed)
{
    PreferencesWD& window = Open();
    Shown(&window);
    QTabBar* bar = window.PagePanel1->tabBar();
    QAccessibleInterface* tabs = Of(bar);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    ASSERT_EQ(tabs->childCount(), bar->count());
    // Collects the names of all selected tabs, so comparing with a one-name list also fails when
    // two tabs, or none, claim to be selected.
    const auto selected = [&] {
        QStringList names;
        for (int i = 0; i < tabs->childCount(); ++i) {
            EXPECT_EQ(tabs->child(i)->role(), QAccessible::PageTab);
            if (tabs->child(i)->state().selected)
                names << tabs->child(i)->text(QAccessible::Name);
        }
        return names;
    };
    EXPECT_EQ(selected(), QStringList(bar->tabText(bar->currentIndex())));

    // Takes the next tab and wraps at the end: with 4 tabs and the last one current, (3 + 1) % 4
    // gives 0.
    const int other = (bar->currentIndex() + 1) % bar->count();
    QAccessibleInterface* tab = tabs->child(other);
    EXPECT_EQ(tabs->indexOfChild(tab), other);
    EXPECT_EQ(tab->parent(), tabs);
    // Accessible rectangles and childAt() both use screen coordinates, so the point needs no
    // mapping.
    const QPoint middle = tab->rect().center();
    EXPECT_EQ(tabs->childAt(middle.x(), middle.y()), tab) << "where it says it is on screen";
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(bar->currentIndex(), other);
    EXPECT_EQ(selected(), QStringList(bar->tabText(other)));
}

TEST_F(ControlInterfaces, TheModemArrowsAreNamedByTheirFieldAndDirection)
{
    auto* sheet = static_cast<ModemAdvancedWD*>(Shown(new ModemAdvancedWD(Open())));
    EXPECT_EQ(Of(sheet)->text(QAccessible::Name), "Advanced settings");
    for (const char* field : {"Tone duration", "Pause duration", "Flash duration"}) {
        for (const char* direction : {" up", " down"}) {
            const QString name = QString::fromLatin1(field) + direction;
            QAccessibleInterface* arrow = AccessibleNamed(sheet, name);
            ASSERT_NE(arrow, nullptr) << name.toStdString();
            EXPECT_EQ(arrow->role(), QAccessible::Button);
            // The flash duration is a modem's: its arrows are disabled while the speaker dials.
            EXPECT_EQ(Actions(arrow).contains(QAccessibleActionInterface::pressAction()),
                      !arrow->state().disabled);
        }
        // The bare field name belongs to the pair of arrows as a whole, found apart from "Tone
        // duration up" and "Tone duration down".
        QAccessibleInterface* pair = AccessibleNamed(sheet, field);
        ASSERT_NE(pair, nullptr) << field;
        EXPECT_EQ(pair->role(), QAccessible::SpinBox);
    }
    EXPECT_EQ(AccessibleNamed(sheet, "Tone duration")->text(QAccessible::Value),
              QString::number(At(0).DTMFToneDuration));
}

TEST_F(ControlInterfaces, TheCalendarIsATableOfDaysWithTheSelectedDayAndNamedMonthArrows)
{
    auto* window = static_cast<icalScheduleWD*>(Shown(new icalScheduleWD("Anna Smith", "555")));
    for (QRadioButton* radio : window->findChildren<QRadioButton*>("eventTypeRDO")) {
        // A button without the property reads as 0 and is passed over.
        if (radio->property("Index").toInt() == 1)
            radio->click(); // a scheduled event: the date group is enabled
    }
    auto* calendar = window->findChild<MiniCalendar*>("MiniCalendar1");
    ASSERT_NE(calendar, nullptr);
    // A fixed date keeps the day counts and positions below independent of the day the test runs.
    calendar->SetCurrentDate(QDate(2026, 2, 10));

    QAccessibleInterface* node = Of(calendar);
    EXPECT_EQ(node->role(), QAccessible::Table);
    ASSERT_EQ(node->childCount(), 28) << "the days of February 2026";
    QAccessibleTableInterface* table = node->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 7);
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "1") << "1 February 2026 is a Sunday";
    // The 28 days starting on a Sunday fill exactly four rows of seven, so row 5 holds no day and
    // the cell is null.
    EXPECT_EQ(table->cellAt(5, 6), nullptr) << "no day outside the month";
    const QList<QAccessibleInterface*> chosen = table->selectedCells();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first()->text(QAccessible::Name), "10");
    EXPECT_TRUE(chosen.first()->state().selected);
    // Children count from 0, so child(10) is the 11th, the neighbour of the selected day; likewise
    // child(19) below is the 20th.
    EXPECT_FALSE(node->child(10)->state().selected);

    node->child(19)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(calendar->CurrentDate(), QDate(2026, 2, 20));

    QAccessibleInterface* next = AccessibleNamed(window, "Next month");
    QAccessibleInterface* previous = AccessibleNamed(window, "Previous month");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(next->role(), QAccessible::Button);
    EXPECT_EQ(next->childCount(), 0) << "the arrow drawn inside is part of the button";
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Changing the month keeps the day: 20 February becomes 20 March.
    EXPECT_EQ(calendar->CurrentDate(), QDate(2026, 3, 20));
    EXPECT_EQ(node->childCount(), 31);
    // Kept on purpose past the next change of month, to see how an interface a screen reader still
    // holds behaves once its day is gone.
    QAccessibleInterface* last = node->child(30);
    EXPECT_EQ(node->indexOfChild(last), 30);
    EXPECT_EQ(last->parent(), node);
    const QPoint middle = last->rect().center();
    EXPECT_EQ(node->childAt(middle.x(), middle.y()), last) << "where it says it is on screen";
    previous->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(calendar->CurrentDate(), QDate(2026, 2, 20));
    // The 31st, asked for in March, is gone in February.
    EXPECT_FALSE(last->isValid());
    EXPECT_TRUE(last->state().invalid);
    EXPECT_EQ(last->text(QAccessible::Name), "");
    EXPECT_TRUE(last->rect().isNull());
    // The pointer can still be asked about, but the calendar no longer counts it among its
    // children.
    EXPECT_EQ(node->indexOfChild(last), -1);
}

} // namespace
