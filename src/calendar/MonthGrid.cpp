#include "calendar/MonthGrid.h"

#include "shell/Graphemes.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr QRect PressArea(QPoint(5, 17), QPoint(139, 101));

// Qt numbers the weekdays from Monday (1) to Sunday (7); the grid starts on Sunday.
int QtDay(int column) { return column == 0 ? 7 : column; }

// The locale's narrow weekday names when it has seven different ones. Where names begin
// alike (every Arabic name with "ال", every Hebrew one with "יום") their first letters would
// say nothing; where the narrow names repeat too (English "S M T W T F S") the first
// letters serve as well as they do. The C locale's narrow names are the weekdays' numbers
// ("7 1 2 …"), which name no day to a reader.
bool HoldsALetter(const QString& name)
{
    const QList<uint> characters = name.toUcs4();
    return std::any_of(characters.begin(), characters.end(), [](uint c) { return QChar::isLetter(c); });
}

bool NarrowNamesDiffer(const QLocale& locale)
{
    QStringList names;
    for (int column = 0; column < MonthGrid::Columns; ++column) {
        const QString name = locale.dayName(QtDay(column), QLocale::NarrowFormat);
        if (!HoldsALetter(name) || names.contains(name))
            return false;
        names.append(name);
    }
    return true;
}

} // namespace

int MonthGrid::Column(QDate date) { return date.dayOfWeek() % 7; }

QString MonthGrid::Initial(const QLocale& locale, int column)
{
    if (NarrowNamesDiffer(locale))
        return locale.dayName(QtDay(column), QLocale::NarrowFormat);
    return Graphemes::First(locale.dayName(QtDay(column)));
}

MonthGrid::Cell MonthGrid::CellOf(QDate date)
{
    const QDate first(date.year(), date.month(), 1);
    return {(date.day() - 1 + Column(first)) / Columns, Column(date)};
}

MonthGrid::Numbers MonthGrid::Fill(QDate date)
{
    Numbers numbers{};
    if (!date.isValid())
        return numbers;
    const QDate first(date.year(), date.month(), 1);
    for (QDate day = first; day.month() == first.month(); day = day.addDays(1)) {
        const Cell cell = CellOf(day);
        numbers[cell.row][cell.column] = day.day();
    }
    return numbers;
}

std::optional<MonthGrid::Cell> MonthGrid::HitTest(int x, int y)
{
    if (!PressArea.contains(x, y))
        return std::nullopt;
    return Cell{(y - Origin.y()) / CellHeight, (x - Origin.x()) / CellWidth};
}

QRect MonthGrid::CellRect(Cell cell)
{
    return {Origin.x() + CellWidth * cell.column, Origin.y() + CellHeight * cell.row, CellWidth,
            CellHeight};
}
