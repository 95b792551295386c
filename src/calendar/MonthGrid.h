#pragma once

#include <QDate>
#include <QLocale>
#include <QRect>
#include <QString>
#include <array>
#include <optional>

// The layout of the month calendar: six weeks of seven days, Sunday first, under a row of
// weekday initials. Which day stands in which cell, and which cell a point falls on.
class MonthGrid {
public:
    static constexpr int Rows = 6;
    static constexpr int Columns = 7;
    static constexpr int CellWidth = 17;
    static constexpr int CellHeight = 14;
    static constexpr QPoint Origin{5, 20};

    // Day numbers by row and column; 0 for a cell outside the month.
    using Numbers = std::array<std::array<qint32, Columns>, Rows>;

    struct Cell {
        int row = 0;
        int column = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    // The days of the month of `date`.
    static Numbers Fill(QDate date);

    // The cell of a date within its month's grid: the row counts from the first of the
    // month (one more at each Sunday), not from week-of-year numbers, which restart at the
    // turn of the year.
    static Cell CellOf(QDate date);

    // The cell under a point of the control: nothing outside the press area (x 5 to 139,
    // y 17 to 101). Inside it the quotients are truncated toward zero, so y 17 to 19 still
    // gives row 0, and x 124 to 139 gives column 7, beside the grid.
    static std::optional<Cell> HitTest(int x, int y);

    // The rectangle of a cell, where the selected day's highlight goes.
    static QRect CellRect(Cell cell);

    // The column of a date's weekday: 0 Sunday to 6 Saturday.
    static int Column(QDate date);

    // The initial over a column: its weekday's narrow name in locale when the locale's seven
    // narrow names all differ (Arabic, Hebrew), else the first character of the weekday's
    // name with the marks that belong to it (in Hindi "सो" of "सोमवार", not "स").
    static QString Initial(const QLocale& locale, int column);
};
