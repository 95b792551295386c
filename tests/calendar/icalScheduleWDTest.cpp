/*
 * Opens the call-scheduling window, drives it with mouse and key events, and checks its texts,
 * geometry, focus and what it hands over when it closes. The fixture's recorders are in place
 * before a window opens: one takes the items that Create makes, the other the alerts. Tests reach
 * controls by object name, pick the event choice before using the date controls, and press Create,
 * Cancel or a key. A closed window releases itself through a posted event, so a test asks Gone()
 * to run that event before it relies on the window being destroyed.
 */
#include "RecordingCalendarService.h"
#include "app/WindowOpeners.h"
#include "calendar/MiniCalendar.h"
#include "calendar/icalScheduleWD.h"
#include "shell/DialURL.h"
#include "shell/SubsystemServices.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingDesktopServices.h"
#include "support/ScopedTimeZone.h"
#include "support/ScreenReaderToggle.h"
#include "support/TextFits.h"
#include "toolkit/FocusFrame.h"
#include "toolkit/WrappingEditField.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The space and parentheses in the name and the plus in the number make the link tests meaningful:
// in the expected links the name becomes Front%20Desk%20%28work%29, while the plus stays as it is.
const QString FrontDesk = "Front Desk (work)";
const QString FrontDeskNumber = "+39 02 1234";

// Each test gets fresh recorders and no window until it calls Open(). The recorders are members,
// so they outlive TearDown(), and a window still open there is deleted while they exist.
class icalSchedule : public testing::Test {
protected:
    // The expected month and date texts are written out in American English, so the default locale
    // is fixed before a window forms them. Otherwise they would follow the settings of the
    // machine.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override
    {
        // When the window has already released itself the pointer is null, and deleting null does
        // nothing, so tests that close the window and tests that leave it open both end here.
        delete window.data();
        QLocale::setDefault(QLocale::system());
    }

    // The constructor shows the window, so no show() follows. Only the latest window is
    // remembered: a test that opens several must close or delete each one before the next call, or
    // TearDown() will miss the earlier ones.
    icalScheduleWD* Open(const QString& name = FrontDesk, const QString& number = FrontDeskNumber)
    {
        window = new icalScheduleWD(name, number);
        return window;
    }

    // Matches both object name and type, at any depth below the window, so the object names in the
    // window's code are part of what these tests depend on.
    template <typename T = QWidget>
    T* Control(const char* name) const
    {
        return window->findChild<T*>(name);
    }
    // Both radio buttons carry the same object name, so they are told apart by their "Index"
    // property: 0 is the to-do choice, 1 the scheduled event.
    QRadioButton* Radio(int index) const
    {
        for (QRadioButton* radio : window->findChildren<QRadioButton*>("eventTypeRDO"))
            if (radio->property("Index").toInt() == index)
                return radio;
        return nullptr;
    }
    MiniCalendar* Calendar() const { return Control<MiniCalendar>("MiniCalendar1"); }
    WrappingEditField* Title() const { return Control<WrappingEditField>("icalTitle"); }
    QPushButton* Button(const char* name) const { return Control<QPushButton>(name); }
    QString Text(const char* label) const { return Control<QLabel>(label)->text(); }

    // The controls that have to be enabled and disabled together with the event choice. A control
    // added to the date part of the window belongs in this list too, or its state goes unchecked.
    QList<QWidget*> DateGroup() const
    {
        return {Control("decBTN"), Control("incBTN"), Control("BevelButton1"),
                Control("BevelButton2"), Control("selMonthTXT"), Control("MiniCalendar1"),
                Control("selDateTXT")};
    }

    // The window is gone once its deferred release has run.
    bool Gone()
    {
        // No event loop runs between the steps of a test, so a deferred delete would stay queued.
        // Sending the posted events of that type by hand, for all receivers, destroys the window
        // now, and the QPointer then reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    // A real click, needed before mouse or key input to the date group, because disabled widgets
    // take none. Select() sets the date directly and so works in to-do mode as well.
    void ChooseEvent() { QTest::mouseClick(Radio(1), Qt::LeftButton); }
    void Select(QDate date) { Calendar()->SetCurrentDate(date); }

    ScopedRecordingCalendarService calendar;
    ScopedRecordingAlerts alerts;
    // A QPointer because the window can destroy itself: it turns null then, which is what Gone()
    // reports and what keeps the delete in TearDown() harmless.
    QPointer<icalScheduleWD> window;
};

// At a larger font the window grows with its texts, with the chosen date's month and day
// whole; the calendar keeps the size it draws at.
TEST_F(icalSchedule, TextsShowWholeAtALargerFont)
{
    // In force before the window is made, so that the window is laid out with the larger font from
    // the start.
    TextFits::ScopedFontSize larger(15);
    Open();
    ChooseEvent();
    // A Wednesday in September: the longest English weekday name together with the longest month
    // name, so the date label gets about its widest text.
    Select(QDate(2026, 9, 30));
    EXPECT_EQ(TextFits::CutTexts(*window), std::vector<std::string>{});
    EXPECT_EQ(TextFits::OutsideControls(*window), std::vector<std::string>{});
    // The same size as at the normal font, which the opening test checks as part of the calendar's
    // geometry.
    EXPECT_EQ(Calendar()->size(), QSize(130, 113));
}

TEST_F(icalSchedule, OpensInToDoModeWithTheDefaultTitleAndToday)
{
    Open();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Schedule Call with iCal");
    EXPECT_TRUE(window->isModal());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_EQ(Control("Content")->size(), QSize(296, 414));
    EXPECT_NE(window->findChild<QMenuBar*>(), nullptr) << "the application's menu bar";

    struct Case {
        const char* control;
        QRect geometry;
        QString text;
    };
    // The labels and the calendar are compared with the current day, as the window takes no date
    // when it is opened.
    const QDate today = QDate::currentDate();
    const QList<Case> cases = {
        {"StaticText1", {20, 14, 256, 20}, "Title"},
        {"StaticText2", {20, 93, 258, 20}, "Clicking the URL in iCal will:"},
        {"selMonthTXT", {58, 199, 100, 18},
         QLocale().monthName(today.month()) + " " + QString::number(today.year())},
        {"selDateTXT", {42, 337, 238, 20}, QLocale().toString(today, QLocale::LongFormat)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(Control(c.control)->geometry(), c.geometry);
        EXPECT_EQ(Text(c.control), c.text);
        // Plain text keeps a label from reading its text as markup.
        EXPECT_EQ(Control<QLabel>(c.control)->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(Title()->geometry(), QRect(20, 34, 260, 47));
    EXPECT_EQ(Title()->text(), "Call Front Desk (work) at +39 02 1234");
    EXPECT_EQ(Title()->toolTip(), "The title of the schedule as it will show on iCal.");

    auto* pop = Control<QComboBox>("actionTypePOP");
    EXPECT_EQ(pop->geometry(), QRect(20, 115, 256, 20));
    EXPECT_EQ(pop->count(), 2);
    EXPECT_EQ(pop->itemText(0), "ask to confirm before dialing");
    EXPECT_EQ(pop->itemText(1), "dial the phone without ask");
    EXPECT_EQ(pop->currentIndex(), 0);

    EXPECT_EQ(Radio(0)->text(), "Create a To Do item");
    EXPECT_EQ(Radio(0)->geometry(), QRect(20, 147, 256, 20));
    EXPECT_TRUE(Radio(0)->isChecked());
    EXPECT_EQ(Radio(1)->text(), "Create a Scheduled Event");
    EXPECT_EQ(Radio(1)->geometry(), QRect(20, 171, 256, 20));
    EXPECT_FALSE(Radio(1)->isChecked());

    EXPECT_EQ(Control("decBTN")->geometry(), QRect(45, 201, 13, 13));
    EXPECT_EQ(Control("incBTN")->geometry(), QRect(157, 201, 13, 13));
    // Mapped to Content, because geometry() is relative to the direct parent, which need not be
    // Content. The result lies inside the arrow's own rectangle: 49, 205 is 4 right of and 4 below
    // decBTN's corner at 45, 201.
    EXPECT_EQ(Control("BevelButton1")->mapTo(Control("Content"), QPoint()), QPoint(49, 205));
    EXPECT_EQ(Control("BevelButton2")->mapTo(Control("Content"), QPoint()), QPoint(162, 205));
    EXPECT_EQ(Calendar()->geometry(), QRect(42, 215, 130, 113));
    for (QWidget* control : DateGroup())
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // The calendar holds today even while it is disabled, so switching to an event starts from a
    // valid day.
    EXPECT_EQ(Calendar()->CurrentDate(), today);

    EXPECT_EQ(Button("cancelBTN")->geometry(), QRect(130, 372, 69, 20));
    EXPECT_EQ(Button("cancelBTN")->text(), "Cancel");
    EXPECT_EQ(Button("createBTN")->geometry(), QRect(211, 372, 69, 20));
    EXPECT_EQ(Button("createBTN")->text(), "Create");
    EXPECT_TRUE(Button("createBTN")->isDefault());
    EXPECT_TRUE(Button("createBTN")->isEnabled());
}

// The tags have to appear in the title field letter for letter. A field that read its text as rich
// text would drop them and give "Call Ann at 555".
TEST_F(icalSchedule, TheNameIsShownAsPlainText)
{
    Open("<b>Ann</b>", "555");
    EXPECT_EQ(Title()->text(), "Call <b>Ann</b> at 555");
}

// Reads the focus chain itself instead of pressing Tab. The chain also holds disabled widgets, so
// the calendar appears in its place although the window is in to-do mode, where Tab would pass
// over it.
TEST_F(icalSchedule, FocusMovesInTheWindowsOrder)
{
    Open();
    QList<QWidget*> order;
    QWidget* widget = Radio(0);
    for (int i = 0; i < 7; ++i) {
        order << widget;
        widget = widget->nextInFocusChain();
        // Skips widgets that Tab does not stop at and those nested inside another control, leaving
        // the direct children of Content. Seven rounds collect the seven stops, beginning with the
        // first radio button.
        while (!(widget->focusPolicy() & Qt::TabFocus)
               || widget->parentWidget() != Control("Content"))
            widget = widget->nextInFocusChain();
    }
    EXPECT_EQ(order, QList<QWidget*>({Radio(0), Radio(1), Calendar(), Title(), Button("createBTN"),
                                      Button("cancelBTN"), Control("actionTypePOP")}));
}

TEST_F(icalSchedule, TheCalendarTakesTheFocusWithTabShowsItAndKeysMoveTheDay)
{
    Open();
    // Keyboard focus exists only in the active window, so hasFocus() below depends on this call.
    QApplication::setActiveWindow(window);
    // Enables the calendar first, as Tab passes over a disabled widget and would land further on.
    Radio(1)->click();
    Select(QDate(2026, 1, 30));
    Radio(1)->setFocus();
    QTest::keyClick(Radio(1), Qt::Key_Tab);
    ASSERT_TRUE(Calendar()->hasFocus()) << "the date comes after the choice that enables it";
    const FocusFrame* ring = window->findChild<FocusFrame*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->Control(), Calendar());
    EXPECT_TRUE(ring->isVisible());

    struct Case {
        Qt::Key key;
        QDate date;
    };
    // Each step starts where the one before it ended; a month step keeps the day where the
    // month reached has it, else takes its last day, as the month arrows do.
    const Case cases[] = {
        {Qt::Key_Right, {2026, 1, 31}},   {Qt::Key_Right, {2026, 2, 1}},
        {Qt::Key_Left, {2026, 1, 31}},    {Qt::Key_Down, {2026, 2, 7}},
        {Qt::Key_Up, {2026, 1, 31}},      {Qt::Key_PageDown, {2026, 2, 28}},
        {Qt::Key_PageDown, {2026, 3, 28}}, {Qt::Key_PageUp, {2026, 2, 28}},
        {Qt::Key_Up, {2026, 2, 21}},
    };
    // The original day is not remembered across month steps: from January 31 Page Down gives
    // February 28, and the next one March 28, not March 31.
    for (const Case& c : cases) {
        SCOPED_TRACE(KeyName(c.key));
        QTest::keyClick(Calendar(), c.key);
        EXPECT_EQ(Calendar()->CurrentDate(), c.date);
        EXPECT_EQ(Text("selMonthTXT"), QLocale().monthName(c.date.month()) + " " + QString::number(c.date.year()))
            << "the month above the calendar follows";
        EXPECT_EQ(Text("selDateTXT"), QLocale().toString(c.date, QLocale::LongFormat));
    }
}

// However the choice is made: with the mouse, or with a screen reader's "Toggle", which
// selects without a click.
TEST_F(icalSchedule, TheEventChoiceSwitchesTheDateGroupAndKeepsTheDate)
{
    // The second way changes the choice without a click, so a window that listened only for clicks
    // would pass the first round and fail the second.
    const struct {
        const char* way;
        std::function<void(QRadioButton*)> choose;
    } ways[] = {
        {"mouse", [](QRadioButton* radio) { QTest::mouseClick(radio, Qt::LeftButton); }},
        {"screen reader", [](QRadioButton* radio) { ToggleAsAScreenReaderDoes(radio); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        Open();
        // Set while still in to-do mode, so the date has to survive the switch to an event and the
        // switch back.
        Select({2008, 12, 14});
        way.choose(Radio(1));
        for (QWidget* control : DateGroup())
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        way.choose(Radio(0));
        for (QWidget* control : DateGroup())
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_EQ(Calendar()->CurrentDate(), QDate(2008, 12, 14));
        // Nothing closed this window, and the next Open() would overwrite the only pointer to it.
        delete window.data();
    }
}

// The event choice is never made here: both labels follow the calendar's date even while the group
// is disabled.
TEST_F(icalSchedule, DateTextsFollowTheCalendar)
{
    Open();
    Select({2008, 12, 14});
    EXPECT_EQ(Text("selMonthTXT"), "December 2008");
    EXPECT_EQ(Text("selDateTXT"), "Sunday, December 14, 2008");
}

TEST_F(icalSchedule, AnArrowStepsTheMonthOnTheReleaseWhereverItIs)
{
    Open();
    ChooseEvent();
    Select({2009, 1, 31});
    QWidget* forward = Control("incBTN");
    // The arrows are 13 by 13, so 6, 6 is the middle of one.
    QTest::mousePress(forward, Qt::LeftButton, {}, {6, 6});
    EXPECT_EQ(Calendar()->CurrentDate(), QDate(2009, 1, 31)) << "a press alone does nothing";
    // The release goes to the widget that was pressed, as Qt delivers it while the button is held,
    // though 60, -40 lies well outside it.
    QTest::mouseRelease(forward, Qt::LeftButton, {}, {60, -40}); // released outside the arrow
    EXPECT_EQ(Calendar()->CurrentDate(), QDate(2009, 2, 28)) << "February, its last day";
    EXPECT_EQ(Text("selMonthTXT"), "February 2009");
    EXPECT_EQ(Text("selDateTXT"), "Saturday, February 28, 2009");

    QTest::mouseClick(forward, Qt::LeftButton, {}, {6, 6});
    EXPECT_EQ(Calendar()->CurrentDate(), QDate(2009, 3, 28));
    // Two steps back from March 28 pass February 28 and end on January 28. The 31st the test began
    // with is lost once February has shortened it.
    QTest::mouseClick(Control("decBTN"), Qt::LeftButton, {}, {6, 6});
    QTest::mouseClick(Control("decBTN"), Qt::LeftButton, {}, {6, 6});
    EXPECT_EQ(Calendar()->CurrentDate(), QDate(2009, 1, 28));
    EXPECT_EQ(Text("selMonthTXT"), "January 2009");
}

// From the 29th, 30th or 31st each arrow reaches the very next or previous month, and the
// item is made for the day shown.
TEST_F(icalSchedule, TheArrowsReachEveryMonthFromTheEndOfAMonth)
{
    struct Case {
        QDate from;
        const char* arrow;
        QDate to;
    };
    // 2027 is a common year and 2028 a leap year, so February ends on the 28th and the 29th.
    // Without the shortening, a month after January 31 would be "February 31", which runs over
    // into March and skips February.
    const QList<Case> cases = {
        {{2027, 1, 31}, "incBTN", {2027, 2, 28}}, {{2028, 1, 30}, "incBTN", {2028, 2, 29}},
        {{2027, 3, 31}, "incBTN", {2027, 4, 30}}, {{2027, 3, 31}, "decBTN", {2027, 2, 28}},
        {{2027, 5, 31}, "decBTN", {2027, 4, 30}}, {{2028, 3, 29}, "decBTN", {2028, 2, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " " + c.arrow);
        Open();
        ChooseEvent();
        Select(c.from);
        QTest::mouseClick(Control(c.arrow), Qt::LeftButton, {}, {6, 6});
        EXPECT_EQ(Text("selDateTXT"), QLocale().toString(c.to, QLocale::LongFormat));
        QTest::mouseClick(Button("createBTN"), Qt::LeftButton);
        // The recorder lives for the whole test and gathers one item per round, so the newest is
        // the last. In an event's record the ISO date is at index 1; a to-do item would have its
        // title there and fail the comparison.
        ASSERT_FALSE(calendar->items.isEmpty());
        EXPECT_EQ(calendar->items.last().value(1), c.to.toString(Qt::ISODate));
        EXPECT_TRUE(Gone());
    }
}

// In Berlin the Sunday whose 02:00 to 03:00 is skipped is named and written like any day.
TEST_F(icalSchedule, TheDayTheClocksGoForwardIsNamedAndWritten)
{
    const ScopedTimeZone berlin("Europe/Berlin");
    Open();
    ChooseEvent();
    Select({2026, 3, 28});
    // The key makes the window itself step from Saturday onto the changeover day, instead of being
    // set on it.
    QTest::keyClick(Calendar(), Qt::Key_Right);
    EXPECT_EQ(Text("selDateTXT"), "Sunday, March 29, 2026");
    QTest::mouseClick(Button("createBTN"), Qt::LeftButton);
    ASSERT_EQ(calendar->items.size(), 1);
    EXPECT_EQ(calendar->items.first().value(1), "2026-03-29");
}

// Return in the title field stands for Create, so it has to be blocked along with the button. No
// item and a window still visible show that it did nothing.
TEST_F(icalSchedule, AnEmptyTitleDisablesCreateAndReturn)
{
    Open();
    Title()->clear();
    EXPECT_FALSE(Button("createBTN")->isEnabled());
    QTest::keyClick(Title(), Qt::Key_Return);
    EXPECT_TRUE(calendar->items.isEmpty());
    EXPECT_TRUE(window->isVisible());

    // A single space has length 1 and is enough to enable Create; the title is not trimmed before
    // the check.
    QTest::keyClicks(Title(), " ");
    EXPECT_TRUE(Button("createBTN")->isEnabled()) << "only the length counts";
    QTest::keyClick(Title(), Qt::Key_Return);
    EXPECT_EQ(calendar->items.size(), 1);
    EXPECT_TRUE(Gone());
}

// A to-do record has three texts and no date, so comparing the whole list also proves that the day
// picked earlier was left out.
TEST_F(icalSchedule, CreateInToDoModeHandsOverTitleAndLinkAndCloses)
{
    Open();
    ChooseEvent();
    Select({2008, 12, 14}); // a date picked in event mode is not passed in to-do mode
    QTest::mouseClick(Radio(0), Qt::LeftButton);
    Title()->setText("Ring back");
    QTest::mouseClick(Button("createBTN"), Qt::LeftButton);

    // Row 0 of the pop-up gives action=ask. The name and number are those the window was opened
    // with, although the title was changed to "Ring back".
    const QString link = "telvanta://com.velnorware.telvanta?action=ask"
                         "&name=Front%20Desk%20%28work%29&phone=+39%2002%201234";
    EXPECT_EQ(calendar->items, QList<QStringList>({{"ToDo", "Ring back", link}}));
    EXPECT_TRUE(alerts->requests.isEmpty());
    EXPECT_TRUE(Gone());
}

TEST_F(icalSchedule, CreateInEventModeHandsOverTheChosenDay)
{
    Open();
    ChooseEvent();
    // Row 1 turns the link's action into dial; the row and the choice of item kind are independent
    // of each other.
    Control<QComboBox>("actionTypePOP")->setCurrentIndex(1);
    Select({2008, 12, 14});
    QTest::mouseClick(Button("createBTN"), Qt::LeftButton);

    const QString link = "telvanta://com.velnorware.telvanta?action=dial"
                         "&name=Front%20Desk%20%28work%29&phone=+39%2002%201234";
    const QStringList event = {"Event", "2008-12-14", "Call Front Desk (work) at +39 02 1234", link};
    EXPECT_EQ(calendar->items, QList<QStringList>({event}));
    EXPECT_TRUE(Gone());
}

// Makes the link and reads it back with DialURL::Read, so the two sides are checked against each
// other instead of against a fixed text.
TEST_F(icalSchedule, TheLinkIsMadeOfTheOpeningNameAndNumberAndReadsBack)
{
    struct Case {
        QString name;
        QString number;
        int row;
        DialURLRequest::Action action;
    };
    // The names hold characters that have a meaning in a link. "x&action=dial&phone=999" has to
    // come back whole as the name, with action Ask and phone 555; left unescaped, it would add an
    // action and a phone of its own.
    const QList<Case> cases = {
        {"Smith & Sons", "555 0100", 0, DialURLRequest::Action::Ask},
        {"A=B", "555", 1, DialURLRequest::Action::Dial},
        {"x&action=dial&phone=999", "555", 0, DialURLRequest::Action::Ask},
        {"50% off; (really)", "+1 (800) 555-0100", 1, DialURLRequest::Action::Dial},
        {"Zoë Ærø", "0170 1", 0, DialURLRequest::Action::Ask},
        {"", "555", 0, DialURLRequest::Action::Ask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Open(c.name, c.number);
        Control<QComboBox>("actionTypePOP")->setCurrentIndex(c.row);
        // An edited title must not reach the link, which the name and phone read back below
        // confirm.
        Title()->setText("edited title");
        const QString link = window->DialBackLink();
        const std::optional<DialURLRequest> request = DialURL::Read(link);
        ASSERT_TRUE(request.has_value()) << link.toStdString();
        EXPECT_EQ(request->action, c.action);
        // With an empty name the number stands in for it: "" and "555" read back as the name
        // "555".
        EXPECT_EQ(request->name, c.name.isEmpty() ? c.number : c.name);
        EXPECT_EQ(request->phone, c.number);
        EXPECT_FALSE(request->noDialRules);
        delete window.data();
    }
}

TEST_F(icalSchedule, CancelEscapeCtrlPeriodAndTheWindowManagersCloseCloseWithoutAnItem)
{
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Cancel", [this] { QTest::mouseClick(Button("cancelBTN"), Qt::LeftButton); }},
        {"Escape", [this] { QTest::keyClick(Title(), Qt::Key_Escape); }},
        {"Ctrl+Period", [this] { QTest::keyClick(Title(), Qt::Key_Period, Qt::ControlModifier); }},
        // Openbox gives every window a close box, whatever the window asks for; the box and
        // Alt+F4 reach the window's platform window.
        {"the window manager's close", [this] {
             // Sent to the QWindow and not to the widget, so that the close takes the route a
             // window manager's request takes.
             QCloseEvent fromWindowManager;
             QCoreApplication::sendEvent(window->windowHandle(), &fromWindowManager);
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        Open();
        close();
        // Also clears the pointer, so the next way starts with a window of its own.
        EXPECT_TRUE(Gone());
    }
    // Checked after the loop, so one item or alert from any of the four ways fails the test.
    EXPECT_TRUE(calendar->items.isEmpty());
    EXPECT_TRUE(alerts->requests.isEmpty());
}

TEST_F(icalSchedule, AsksTheWindowManagerForNoCloseMinimiseOrMaximiseButtonAndOneSize)
{
    Open();
    // The flags of the platform window are what the window manager is given, so they are read
    // there and not from the widget.
    const Qt::WindowFlags flags = window->windowHandle()->flags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "only the buttons asked for";
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->windowHandle()->minimumSize(), window->windowHandle()->maximumSize())
        << "one size, which a window manager cannot maximise";
    EXPECT_EQ(window->windowHandle()->minimumSize(), window->size());
}

TEST_F(icalSchedule, ALongTitleOpensAtItsStartWrappedWithinItsBox)
{
    Open(QStringLiteral("\u00C5sa \u00C8ve \u00D8berg (home)"), "08-555 12 34");
    QApplication::setActiveWindow(window);
    // Waits until the window is really active, since the focus checked below is given only then.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    WrappingEditField* title = Title();
    const QString text = QStringLiteral("Call \u00C5sa \u00C8ve \u00D8berg (home) at 08-555 12 34");
    ASSERT_EQ(title->text(), text);
    EXPECT_EQ(title->geometry(), QRect(20, 34, 260, 47));
    EXPECT_TRUE(title->hasFocus());
    EXPECT_EQ(title->textCursor().selectedText(), text) << "typing replaces the whole title";
    EXPECT_GE(title->document()->lineCount(), 2) << "wrapped, not scrolled sideways";
    // The first cursor stays at position 0 and the other moves behind the last letter. Both lying
    // inside the viewport means the text is not scrolled and fits the box from start to end.
    QTextCursor first(title->document());
    QTextCursor last(title->document());
    last.movePosition(QTextCursor::End);
    for (const QTextCursor& letter : {first, last})
        EXPECT_TRUE(title->viewport()->rect().contains(title->cursorRect(letter)))
            << "letter " << letter.position() << " is in view";

    // The whole title is selected, so the first key typed replaces it and no clearing is needed.
    QTest::keyClicks(title, "Ring Åsa");
    EXPECT_EQ(title->text(), "Ring Åsa");
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_TRUE(Gone()) << "Return presses Create";
    ASSERT_EQ(calendar->items.size(), 1);
}

TEST_F(icalSchedule, AnItemThatCouldNotBeWrittenIsReported)
{
    // The second text is the reason for the failure and comes back in parentheses in the alert.
    // The recorder still notes the item and the window still closes, so the alert is the only sign
    // of the failure.
    calendar->result = {"", "No space left on device"};
    Open();
    QTest::mouseClick(Button("createBTN"), Qt::LeftButton);
    EXPECT_TRUE(Gone());
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].error, "The item could not be put into your calendar.");
    EXPECT_EQ(alerts->requests[0].explanation, "The calendar file could not be written in \""
                                                   + CalendarService::Folder()
                                                   + "\" (No space left on device).");
}

TEST_F(icalSchedule, ACalendarFileNothingOpensIsSaidNamingTheFile)
{
    // Takes the recorder out of use, so `calendar` must not be read in the rest of this test. Its
    // destructor only calls Install(nullptr) again.
    CalendarService::Install(nullptr); // the real files, handed to a recorder that fails
    ScopedRecordingDesktopServices desktop;
    desktop->result = false;
    Open();
    QTest::mouseClick(Button("createBTN"), Qt::LeftButton);
    EXPECT_TRUE(Gone());

    ASSERT_EQ(desktop->opened.size(), 1);
    // The recorder keeps what was to be opened as a URL, while the alert names a plain path, so it
    // is converted before the two are compared.
    const QString file = QUrl(desktop->opened[0]).toLocalFile();
    EXPECT_TRUE(file.endsWith(".ics"));
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].error, "Could not open the calendar item.");
    EXPECT_EQ(alerts->requests[0].explanation,
              "No program on this computer opened the file \"" + file
                  + "\". Open it with a program of your choice.");
    // Removing the file succeeds only if it is still there after the failed opening, and it also
    // clears away the real file this test wrote.
    EXPECT_TRUE(QFile::remove(file)) << "the file stays for the user to open";
}

TEST_F(icalSchedule, TheShellsRequestOpensAWindowOfItsOwnEachTime)
{
    // Registers the window with the shell's services, the route by which ShowiCalEvent opens it
    // without the shell naming the class.
    icalScheduleWD::InstallServices();
    Globals::ShowiCalEvent("Ann", "555");
    Globals::ShowiCalEvent("Bob", "556");
    // These windows were not made by Open(), so the fixture does not know them. They are gathered
    // from the application's top-level widgets first and deleted afterwards by the test itself.
    QList<QPointer<icalScheduleWD>> opened;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* schedule = qobject_cast<icalScheduleWD*>(widget))
            opened << schedule;
    QStringList titles;
    for (const QPointer<icalScheduleWD>& schedule : opened) {
        titles << schedule->findChild<WrappingEditField*>("icalTitle")->text();
        delete schedule.data();
    }
    // topLevelWidgets() promises no order, so the titles are sorted before the comparison.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Call Ann at 555", "Call Bob at 556"}));
    // The services outlast this test, so an opener that does nothing takes the place of the
    // installed one and later tests do not open windows through it.
    SubsystemServices::Current().OpenicalScheduleWD = [](const QString&, const QString&) {};
}

} // namespace
