/*
 * Drives the small month calendar by calls, mouse and keys, and checks the date it holds, the
 * signals it raises and the pixels it paints. Opening comes first: it selects today and gives the
 * control the fixed size on which the pixel positions here rest. Most checks then set a date of
 * their own, often 20 March 2008, so that the layout of the grid is known. Colours are measured on
 * grabbed images, under several palettes where text must stay readable. The case without the
 * background picture runs in a child process.
 */
#include "calendar/MiniCalendar.h"
#include "calendar/MonthArrow.h"
#include "platform/system/Bundle.h"
#include "shell/AlertFunctions.h"
#include "shell/ProjectResources.h"
#include "support/ChildProcessTest.h"
#include "support/PaletteContrast.h"
#include "support/QtPrinters.h"
#include "support/ScopedTimeZone.h"
#include "support/TestPaths.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A new calendar for each test, already opened, so the DateChanged and Open signals of the opening
// are past before a test connects to it.
class MiniCalendarTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process and decides the month's name, so it is
        // fixed here and put back in TearDown.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        calendar.Event_Open();
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    void Show(QDate date) { calendar.SetCurrentDate(date); }

    // Sends one mouse event as the window system would; answers whether it was taken.
    bool Mouse(QEvent::Type type, QPoint at)
    {
        // Follows Qt's own rule: a move has no button of its own but reports the held one, and a
        // release no longer counts its button as held. Without the held button a move would not be
        // a drag.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                         : Qt::LeftButton;
        QMouseEvent event(type, at, calendar.mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&calendar, &event);
        return event.isAccepted();
    }

    // One pixel format without transparency, so that colours from different grabs can be compared
    // directly.
    QImage Look() { return calendar.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    MiniCalendar calendar;
};

TEST_F(MiniCalendarTest, OpeningSelectsTodayBeforeRaisingOpen)
{
    // The fixture's calendar has already been opened, so the order of the signals can only be
    // watched on a new one.
    MiniCalendar fresh;
    // A size other than the control's own, so that the check for 130 by 113 shows that opening
    // sets it.
    fresh.resize(200, 200);
    QStringList order;
    QDate seenAtDateChanged;
    QObject::connect(&fresh, &MiniCalendar::DateChanged, [&] {
        order << "DateChanged";
        // Read inside the handler: the new date must already be in place when DateChanged is
        // raised.
        seenAtDateChanged = fresh.CurrentDate();
    });
    QObject::connect(&fresh, &MiniCalendar::Open, [&] { order << "Open"; });
    // Taken before opening and compared as a range, so that the test also holds if midnight passes
    // while it runs.
    const QDate before = QDate::currentDate();
    fresh.Event_Open();

    EXPECT_EQ(order, QStringList({"DateChanged", "Open"}));
    EXPECT_GE(seenAtDateChanged, before);
    EXPECT_LE(seenAtDateChanged, QDate::currentDate());
    EXPECT_EQ(fresh.size(), QSize(130, 113)) << "the control sets its own size";
}

// A day carries into the next or previous month; a month or a year keeps the day where the
// month reached has it, else takes its last day, so that no month is skipped.
TEST_F(MiniCalendarTest, SteppingReachesEveryMonthAndRaisesDateChangedOnce)
{
    struct Case {
        const char* what;
        QDate from;
        void (MiniCalendar::*step)();
        QDate to;
    };
    // 31 January 2009 plus a month is 28 February, not 3 March. The shortened day is not treated
    // as "last of the month" afterwards: 30 April goes to 30 May, and 28 February to 28 March.
    const QList<Case> cases = {
        {"month up from 31 January", {2009, 1, 31}, &MiniCalendar::MonthIncrease, {2009, 2, 28}},
        {"month up from 31 January, leap year", {2008, 1, 31}, &MiniCalendar::MonthIncrease,
         {2008, 2, 29}},
        {"month up from 30 January, leap year", {2028, 1, 30}, &MiniCalendar::MonthIncrease,
         {2028, 2, 29}},
        {"month up from 29 January", {2009, 1, 29}, &MiniCalendar::MonthIncrease, {2009, 2, 28}},
        {"month up from 31 March", {2009, 3, 31}, &MiniCalendar::MonthIncrease, {2009, 4, 30}},
        {"month up from 30 April", {2009, 4, 30}, &MiniCalendar::MonthIncrease, {2009, 5, 30}},
        {"month up from 28 February", {2009, 2, 28}, &MiniCalendar::MonthIncrease, {2009, 3, 28}},
        {"month down from 31 March", {2009, 3, 31}, &MiniCalendar::MonthDecrease, {2009, 2, 28}},
        {"month down from 31 March, leap year", {2008, 3, 31}, &MiniCalendar::MonthDecrease,
         {2008, 2, 29}},
        {"month down from 29 March", {2009, 3, 29}, &MiniCalendar::MonthDecrease, {2009, 2, 28}},
        {"month down from 31 May", {2009, 5, 31}, &MiniCalendar::MonthDecrease, {2009, 4, 30}},
        {"month up across the year", {2008, 12, 31}, &MiniCalendar::MonthIncrease, {2009, 1, 31}},
        {"month down across the year", {2009, 1, 31}, &MiniCalendar::MonthDecrease,
         {2008, 12, 31}},
        {"year up from 29 February", {2008, 2, 29}, &MiniCalendar::YearIncrease, {2009, 2, 28}},
        {"year down from 29 February", {2008, 2, 29}, &MiniCalendar::YearDecrease, {2007, 2, 28}},
        {"year up from 28 February to a leap year", {2007, 2, 28}, &MiniCalendar::YearIncrease,
         {2008, 2, 28}},
        {"year down from 31 December", {2009, 12, 31}, &MiniCalendar::YearDecrease,
         {2008, 12, 31}},
        {"day down from 1 March", {2008, 3, 1}, &MiniCalendar::DayDecrease, {2008, 2, 29}},
        {"day up from 31 December", {2008, 12, 31}, &MiniCalendar::DayIncrease, {2009, 1, 1}},
        {"day up within a month", {2008, 12, 14}, &MiniCalendar::DayIncrease, {2008, 12, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.from);
        // Created after Show, which raises DateChanged itself and would otherwise be counted with
        // the step.
        QSignalSpy changed(&calendar, &MiniCalendar::DateChanged);
        (calendar.*c.step)();
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(calendar.CurrentDate(), c.to);
    }
}

// The setter does not compare the new date with the old one, so a listener is also told when
// nothing has changed.
TEST_F(MiniCalendarTest, SettingTheSameDateRaisesDateChangedAgain)
{
    Show({2008, 12, 14});
    QSignalSpy changed(&calendar, &MiniCalendar::DateChanged);
    Show({2008, 12, 14});
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(MiniCalendarTest, MonthNameAndFirstOfMonth)
{
    Show({2008, 12, 14});
    EXPECT_EQ(calendar.MonthStr(), "December");
    EXPECT_EQ(calendar.FirstOfMonth(), QDate(2008, 12, 1));
    EXPECT_EQ(calendar.CurrentDate(), QDate(2008, 12, 14)) << "the date itself stays";
}

// Polish and Russian use another form of the month's name beside a day number, such as "grudnia"
// for "grudzień". The calendar shows the name alone and needs the standalone form.
TEST_F(MiniCalendarTest, MonthNameStandsAloneInLanguagesThatInflectIt)
{
    struct Case {
        QLocale locale;
        QDate date;
        QString name;
    };
    const QList<Case> cases = {
        {QLocale(QLocale::Polish, QLocale::Poland), {2026, 12, 14}, QString::fromUtf8("grudzień")},
        {QLocale(QLocale::Polish, QLocale::Poland), {2026, 3, 1}, QString::fromUtf8("marzec")},
        {QLocale(QLocale::Russian, QLocale::Russia), {2026, 12, 14}, QString::fromUtf8("декабрь")},
        {QLocale(QLocale::English, QLocale::UnitedStates), {2026, 12, 14}, "December"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        Show(c.date);
        EXPECT_EQ(calendar.MonthStr(), c.name);
    }
}

TEST_F(MiniCalendarTest, PressesOnTheGrid)
{
    struct Case {
        const char* what;
        QPoint at;
        bool taken;
        int dateChanges;
        QDate selected;
    };
    // The grid starts at (5, 20) with cells 17 wide and 14 high. For (80, 75), column (80 - 5) /
    // 17 is 4 and row (75 - 20) / 14 is 3. March 2008 begins on a Saturday, in row 0, column 6, so
    // this is cell 25 and day 25 - 6 + 1 = 20. The press area is not the same as the grid: it
    // takes y from 17 to 101, and also x = 130, beyond the last column.
    const QList<Case> cases = {
        {"a blank cell", {14, 25}, true, 0, {2008, 3, 20}},
        {"the first of the month", {107, 25}, true, 1, {2008, 3, 1}},
        {"the row above the grid counts as row 0", {107, 17}, true, 1, {2008, 3, 1}},
        {"the day already selected", {80, 75}, true, 1, {2008, 3, 20}},
        {"the last day", {30, 101}, true, 1, {2008, 3, 31}},
        {"column 7, beside the grid", {130, 50}, true, 0, {2008, 3, 20}},
        {"below the press area", {50, 102}, false, 0, {2008, 3, 20}},
        {"above the press area", {50, 16}, false, 0, {2008, 3, 20}},
        {"right of the press area", {140, 50}, false, 0, {2008, 3, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Selects the 20th anew for each row, before the spies exist, so that no case depends on
        // the one before.
        Show({2008, 3, 20});
        QSignalSpy changed(&calendar, &MiniCalendar::DateChanged);
        QSignalSpy pressed(&calendar, &MiniCalendar::MouseDown);
        // Taking a press and choosing a day are separate results: a blank cell or column 7 takes
        // the press and raises MouseDown, yet leaves the date alone.
        EXPECT_EQ(Mouse(QEvent::MouseButtonPress, c.at), c.taken);
        EXPECT_EQ(changed.count(), c.dateChanges);
        EXPECT_EQ(calendar.CurrentDate(), c.selected);
        if (c.taken) {
            ASSERT_EQ(pressed.count(), 1);
            EXPECT_EQ(pressed.at(0), QVariantList({c.at.x(), c.at.y()}));
        } else {
            EXPECT_EQ(pressed.count(), 0);
        }
        // Ends the press, so that the next case does not start with the button still down.
        Mouse(QEvent::MouseButtonRelease, c.at);
    }
}

TEST_F(MiniCalendarTest, DraggingSelectsEveryDayItCrossesAndRaisesAtEachPosition)
{
    Show({2008, 3, 20});
    QSignalSpy changed(&calendar, &MiniCalendar::DateChanged);
    QSignalSpy dragged(&calendar, &MiniCalendar::MouseDrag);
    QList<QDate> seen;
    QObject::connect(&calendar, &MiniCalendar::DateChanged,
                     [&] { seen << calendar.CurrentDate(); });

    Mouse(QEvent::MouseButtonPress, {14, 25}); // a blank cell: nothing yet
    // At y = 40 the row is 1, where x = 14, 31 and 48 fall on 2, 3 and 4 March. The last move, to
    // y = 41, stays in the same cell and still raises DateChanged, which is why 2 March ends the
    // list twice.
    for (const QPoint at : {QPoint(14, 40), QPoint(31, 40), QPoint(48, 40), QPoint(31, 40),
                            QPoint(14, 40), QPoint(14, 41)})
        Mouse(QEvent::MouseMove, at);
    EXPECT_EQ(seen, QList<QDate>({{2008, 3, 2}, {2008, 3, 3}, {2008, 3, 4}, {2008, 3, 3},
                                  {2008, 3, 2}, {2008, 3, 2}}));

    // Only the date spy is cleared; the drag spy keeps its six moves, so the next one makes seven.
    changed.clear();
    Mouse(QEvent::MouseMove, {130, 40}); // column 7: no day, but still a drag position
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(dragged.count(), 7);
    Mouse(QEvent::MouseMove, {140, 40}); // outside the press area: nothing at all
    Mouse(QEvent::MouseMove, {50, 102});
    EXPECT_EQ(dragged.count(), 7);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(dragged.last(), QVariantList({130, 40}));
    EXPECT_EQ(calendar.CurrentDate(), QDate(2008, 3, 2));
}

// The look of a cell's top-left corner, which no day number reaches.
QColor Corner(const QImage& look, MonthGrid::Cell cell)
{
    // Holds only background, so it can be compared exactly with the highlight colour.
    return look.pixelColor(MonthGrid::CellRect(cell).topLeft());
}

// The darkest pixel of a rectangle: where the text is.
int DarkestGrey(const QImage& look, const QRect& area)
{
    int darkest = 255;
    // QRect's bottom() and right() lie inside the rectangle, hence <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, qGray(look.pixel(x, y)));
    return darkest;
}

TEST_F(MiniCalendarTest, EnabledItShowsTheSelectedDayDisabledAWashedFace)
{
    Show({2008, 3, 20}); // Thursday of the fourth week: row 3, column 4
    const QColor highlight = Globals::GetThemeBrushAsColor(-3);
    const QRect numbers(5, 20, 119, 84);
    const QRect header(5, 4, 119, 14);

    const QImage enabled = Look();
    EXPECT_EQ(Corner(enabled, {3, 4}), highlight);
    EXPECT_NE(Corner(enabled, {3, 3}), highlight);
    EXPECT_LT(DarkestGrey(enabled, numbers), 0x40) << "black day numbers";
    EXPECT_LT(DarkestGrey(enabled, header), 0x40) << "black initials";

    calendar.setEnabled(false);
    const QImage disabled = Look();
    EXPECT_NE(Corner(disabled, {3, 4}), highlight) << "no selected day while disabled";
    // An exact match and not a limit: the darkest pixel is the grey of the text itself, so nothing
    // black is left under it.
    EXPECT_EQ(DarkestGrey(disabled, numbers), 0x86) << "grey day numbers";
    EXPECT_EQ(DarkestGrey(disabled, header), 0x86) << "grey initials";
    // The washed face is lighter than the picture wherever the picture is not white.
    const QImage back =
        ProjectResources::CalendarBack().toImage().convertToFormat(QImage::Format_RGB32);
    // On the left edge, outside the numbers and the initials, so only the picture's own frame is
    // compared.
    const QPoint frame(0, 56);
    // White could not become lighter, so the comparison that follows would mean nothing on a white
    // pixel.
    ASSERT_LT(qGray(back.pixel(frame)), 250);
    EXPECT_GT(qGray(disabled.pixel(frame)), qGray(enabled.pixel(frame)));

    calendar.setEnabled(true);
    EXPECT_EQ(Corner(Look(), {3, 4}), highlight) << "the highlight comes back on the same day";
    EXPECT_EQ(calendar.CurrentDate(), QDate(2008, 3, 20));
}

// The day on which the clocks go forward is a day like any other: selected by a key at a
// time of day that the change skips (02:30 in Berlin and New York, 00:30 in Santiago and
// Beirut, where midnight itself is skipped), it is painted as selected, and a screen reader
// that asks the calendar finds it selected.
TEST_F(MiniCalendarTest, TheDayTheClocksGoForwardIsShownAndToldAsSelected)
{
    struct Case {
        QByteArray zone;
        QDate dayBefore;
    };
    const QList<Case> cases = {
        {"Europe/Berlin", {2026, 3, 28}},
        {"America/New_York", {2026, 3, 7}},
        {"America/Santiago", {2026, 9, 5}},
        {"Asia/Beirut", {2026, 3, 28}},
    };
    const QColor highlight = Globals::GetThemeBrushAsColor(-3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone.toStdString());
        // Lasts for one round of the loop, so each case is shown, stepped and painted in its own
        // zone.
        const ScopedTimeZone zone(c.zone);
        const QDate gapDay = c.dayBefore.addDays(1);
        Show(c.dayBefore);
        // Reaches the day by a key, starting from the day before, instead of setting it directly.
        QTest::keyClick(&calendar, Qt::Key_Right);

        EXPECT_EQ(calendar.CurrentDate(), gapDay);
        EXPECT_EQ(Corner(Look(), MonthGrid::CellOf(gapDay)), highlight) << "painted as selected";
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&calendar);
        ASSERT_NE(node, nullptr);
        const QList<QAccessibleInterface*> selected = node->tableInterface()->selectedCells();
        // Exactly one cell: neither no selection nor the day before still marked as selected.
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first()->text(QAccessible::Name), QString::number(gapDay.day()));
        // The days are the calendar's children counted from 0, so 29 March is child 28.
        EXPECT_TRUE(node->child(gapDay.day() - 1)->state().selected);
        EXPECT_EQ(node->text(QAccessible::Value), QLocale().toString(gapDay, QLocale::LongFormat));
    }
}

// The initials, a day number and the selected day's number, each on what it stands on.
void ExpectReadableText(const char* what)
{
    using namespace PaletteContrast;
    for (const Scheme& scheme : Schemes()) {
        SCOPED_TRACE(scheme.name);
        // Put in place before the calendar is made, so that the control is built, opened and
        // painted under this palette.
        ScopedPalette palette(scheme.palette);
        MiniCalendar calendar;
        calendar.Event_Open();
        // In March 2008 the cell in row 0, column 6 holds the 1st, so the "day number" area below
        // has a number in it that is not selected. Another month could leave that cell blank.
        const QDate selected(2008, 3, 20);
        calendar.SetCurrentDate(selected);
        const QImage look = calendar.grab().toImage();
        SaveRender(look, QString::fromLatin1(what), scheme.name);
        const std::pair<const char*, QRect> texts[] = {
            {"initial", QRect(5, 4, MonthGrid::CellWidth, 14)},
            {"day number", MonthGrid::CellRect({0, 6})},
            {"selected day", MonthGrid::CellRect(MonthGrid::CellOf(selected))},
        };
        for (const auto& [text, area] : texts) {
            const Measure measure = MeasureText(look, area);
            // EXPECT lets the loop go on, so one run names each palette and text that falls short.
            EXPECT_GE(measure.ratio, PaletteContrast::Text) << text << ": " << measure;
        }
    }
}

TEST_F(MiniCalendarTest, ItsTextReadsOnThePictureAndOnTheHighlightUnderEveryPalette)
{
    ExpectReadableText("calendar");
}

// The month arrows stand on the window's background, beside the month's name.
TEST(MonthArrowColours, TheArrowsShowOnTheWindowUnderEveryPalette)
{
    using namespace PaletteContrast;
    for (const Scheme& scheme : Schemes()) {
        SCOPED_TRACE(scheme.name);
        ScopedPalette palette(scheme.palette);
        QWidget window;
        window.resize(40, 20);
        // Makes the window paint its background from the palette; the arrows are measured against
        // that colour.
        window.setAutoFillBackground(true);
        // The window is the parent of both arrows and deletes them, so no pointer to them is kept.
        new MonthArrow(MonthArrow::Direction::Back, &window);
        (new MonthArrow(MonthArrow::Direction::Forward, &window))->move(20, 0);
        for (MonthArrow* arrow : window.findChildren<MonthArrow*>())
            arrow->resize(10, 10);
        const QImage look = window.grab().toImage();
        SaveRender(look, QStringLiteral("month-arrows"), scheme.name);
        for (const QRect area : {QRect(0, 0, 10, 10), QRect(20, 0, 10, 10)}) {
            // Widens the 10 by 10 arrow to 14 by 14, which brings some of the window's background
            // into the measurement.
            const Measure measure = MeasureText(look, area.adjusted(-2, 0, 2, 4));
            EXPECT_GE(measure.ratio, PaletteContrast::Graphic) << measure;
        }
    }
}

const char* const ChildVariable = "TELVANTA_ICAL_NO_RESOURCES";

// Only the variable's presence counts, not its value.
bool InChildProcess() { return qEnvironmentVariableIsSet(ChildVariable); }

TEST(MiniCalendarWithoutPicture, DrawsAPlainFaceAndWorks)
{
    // The first pass only starts this same test again in a child with the variable set, and the
    // child does the checks. The changed application path therefore does not reach the other tests
    // in this process.
    if (!InChildProcess()) {
        // The name must match the TEST line above; renaming the test means changing this string
        // too.
        RerunInChildProcess("MiniCalendarWithoutPicture.DrawsAPlainFaceAndWorks", ChildVariable);
        return;
    }
    // An empty folder as the application path leaves no picture to load, which the ASSERT confirms
    // before anything is drawn.
    QTemporaryDir empty;
    Bundle::SetAppPath(empty.path());
    ASSERT_TRUE(ProjectResources::CalendarBack().isNull());

    MiniCalendar calendar;
    calendar.Event_Open();
    calendar.SetCurrentDate(QDate(2008, 3, 20));
    // White like the picture's face, so the black text reads on it whatever the palette.
    const QColor face(Qt::white);
    // A point near the bottom left corner, below the rows of days, where only the face is painted.
    EXPECT_EQ(calendar.grab().toImage().pixelColor(2, 110), face);
    EXPECT_EQ(calendar.grab().toImage().pixelColor(MonthGrid::CellRect({3, 4}).topLeft()),
              Globals::GetThemeBrushAsColor(-3));
    calendar.setEnabled(false);
    EXPECT_EQ(calendar.grab().toImage().pixelColor(2, 110), face) << "washed white is white";
    // The calendar is still disabled here: that changes its look but does not stop a step made by
    // a call.
    calendar.MonthIncrease();
    EXPECT_EQ(calendar.CurrentDate(), QDate(2008, 4, 20));

    // Builds calendars of its own under each palette; the different label keeps these renders
    // apart from those made with the picture.
    ExpectReadableText("calendar-without-picture");
}

} // namespace
