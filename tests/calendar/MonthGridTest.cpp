#include "calendar/MonthGrid.h"
#include "support/QtPrinters.h"

#include <QList>
#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using Cell = MonthGrid::Cell;

void PrintTo(const Cell& cell, std::ostream* out)
{
    *out << "(row " << cell.row << ", column " << cell.column << ")";
}

TEST(MonthGrid, PlacesEachDayByItsWeekOfTheMonthSundayFirst)
{
    struct Case {
        QDate month;
        MonthGrid::Numbers rows;
    };
    // 31 days from a Saturday: six rows
    const MonthGrid::Numbers saturdayFirst = {{{0, 0, 0, 0, 0, 0, 1},
                                               {2, 3, 4, 5, 6, 7, 8},
                                               {9, 10, 11, 12, 13, 14, 15},
                                               {16, 17, 18, 19, 20, 21, 22},
                                               {23, 24, 25, 26, 27, 28, 29},
                                               {30, 31, 0, 0, 0, 0, 0}}};
    const QList<Case> cases = {
        {{2008, 3, 14}, saturdayFirst},
        // 28 days from a Sunday: four rows, two blank
        {{2009, 2, 1},
         {{{1, 2, 3, 4, 5, 6, 7},
           {8, 9, 10, 11, 12, 13, 14},
           {15, 16, 17, 18, 19, 20, 21},
           {22, 23, 24, 25, 26, 27, 28},
           {0, 0, 0, 0, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 0}}}},
        // the months at the turn of a year, where week-of-year numbers restart
        {{2008, 12, 31},
         {{{0, 1, 2, 3, 4, 5, 6},
           {7, 8, 9, 10, 11, 12, 13},
           {14, 15, 16, 17, 18, 19, 20},
           {21, 22, 23, 24, 25, 26, 27},
           {28, 29, 30, 31, 0, 0, 0},
           {0, 0, 0, 0, 0, 0, 0}}}},
        {{2011, 1, 1}, saturdayFirst},
        // a leap February from a Friday
        {{2008, 2, 29},
         {{{0, 0, 0, 0, 0, 1, 2},
           {3, 4, 5, 6, 7, 8, 9},
           {10, 11, 12, 13, 14, 15, 16},
           {17, 18, 19, 20, 21, 22, 23},
           {24, 25, 26, 27, 28, 29, 0},
           {0, 0, 0, 0, 0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month.toString(Qt::ISODate).toStdString());
        const MonthGrid::Numbers numbers = MonthGrid::Fill(c.month);
        for (int row = 0; row < MonthGrid::Rows; ++row)
            EXPECT_EQ(numbers[row], c.rows[row]) << "row " << row;
    }
}

TEST(MonthGrid, CellOfADayMatchesTheFilledGrid)
{
    // Every day of several years, the turns of the years included, sits where the grid put it.
    for (QDate day(2007, 12, 1); day < QDate(2013, 2, 1); day = day.addDays(1)) {
        const Cell cell = MonthGrid::CellOf(day);
        ASSERT_TRUE(cell.row >= 0 && cell.row < 6) << day.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(MonthGrid::Fill(day)[cell.row][cell.column], day.day())
            << day.toString(Qt::ISODate).toStdString();
    }
}

TEST(MonthGrid, NoDateGivesABlankGrid)
{
    EXPECT_EQ(MonthGrid::Fill(QDate()), MonthGrid::Numbers{});
}

TEST(MonthGrid, HitTestFindsTheCellUnderAPointOfThePressArea)
{
    struct Case {
        QPoint at;
        std::optional<Cell> cell;
    };
    const QList<Case> cases = {
        {{14, 25}, Cell{0, 0}},
        {{107, 25}, Cell{0, 6}},
        {{5, 17}, Cell{0, 0}}, // y 17 to 19 lies above the grid and still counts as row 0
        {{21, 19}, Cell{0, 0}},
        {{22, 20}, Cell{0, 1}},
        {{123, 33}, Cell{0, 6}},
        {{123, 34}, Cell{1, 6}},
        {{124, 25}, Cell{0, 7}}, // beside the grid: column 7
        {{139, 101}, Cell{5, 7}},
        {{60, 101}, Cell{5, 3}},
        {{4, 25}, std::nullopt},
        {{140, 25}, std::nullopt},
        {{50, 16}, std::nullopt},
        {{50, 102}, std::nullopt},
        {{50, 112}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << ", " << c.at.y());
        EXPECT_EQ(MonthGrid::HitTest(c.at.x(), c.at.y()), c.cell);
    }
}

TEST(MonthGrid, CellRectangles)
{
    EXPECT_EQ(MonthGrid::CellRect({0, 0}), QRect(5, 20, 17, 14));
    EXPECT_EQ(MonthGrid::CellRect({5, 6}), QRect(107, 90, 17, 14));
}

// Each initial is a whole character as a reader sees it, with the vowel signs of scripts
// that write them after the consonant.
TEST(MonthGrid, InitialsAreWholeCharactersSundayFirst)
{
    struct Case {
        const char* locale;
        QStringList initials;
    };
    const QList<Case> cases = {
        {"en_US", {"S", "M", "T", "W", "T", "F", "S"}},
        // A session without LANG runs in the C locale, whose narrow names are numbers.
        {"C", {"S", "M", "T", "W", "T", "F", "S"}},
        {"hi_IN", {"र", "सो", "मं", "बु", "गु", "शु", "श"}},
    };
    for (const Case& c : cases) {
        QStringList initials;
        for (int column = 0; column < MonthGrid::Columns; ++column)
            initials.append(MonthGrid::Initial(QLocale(c.locale), column));
        EXPECT_EQ(initials, c.initials) << c.locale;
    }
}

QStringList Initials(const QLocale& locale)
{
    QStringList initials;
    for (int column = 0; column < MonthGrid::Columns; ++column)
        initials.append(MonthGrid::Initial(locale, column));
    return initials;
}

// Where every day name begins alike ("ال" in Arabic, "יום" in Hebrew, "星期" in Chinese),
// the heads are the locale's narrow day names, one for each column.
TEST(MonthGrid, InitialsTellTheDaysApartWhereTheirNamesBeginAlike)
{
    struct Case {
        const char* locale;
        QStringList initials;
    };
    const QList<Case> cases = {
        {"ar_EG", {"ح", "ن", "ث", "ر", "خ", "ج", "س"}},
        {"he_IL", {"א׳", "ב׳", "ג׳", "ד׳", "ה׳", "ו׳", "ש׳"}},
        {"zh_CN", {"日", "一", "二", "三", "四", "五", "六"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Initials(QLocale(c.locale)), c.initials) << c.locale;

    for (const char* name : {"ar_EG", "ar_SA", "he_IL", "fa_IR", "zh_CN", "zh_TW", "ja_JP", "ko_KR"}) {
        const QStringList initials = Initials(QLocale(name));
        EXPECT_EQ(QSet<QString>(initials.begin(), initials.end()).size(), MonthGrid::Columns)
            << name << ": " << initials.join(' ').toStdString();
    }
}

} // namespace
