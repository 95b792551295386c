/*
 * Presents the month calendar to assistive technology as a table whose cells stand for the days of
 * the shown month. Lookups by position, point, focus or selection are turned into a child index,
 * and child then asks the shared store for the cell by day number. A cell holds its day number and
 * reads year, month, selection and enabled state from the calendar at each call, so a change of
 * date needs no update here. MonthGrid supplies the geometry both ways, from date to cell and from
 * cell to day.
 */
#include "calendar/MiniCalendarAccessible.h"

#include "calendar/MiniCalendar.h"
#include "calendar/MonthGrid.h"
#include "toolkit/AccessibleItem.h"

#include <QLocale>

namespace {

// One day of the shown month; it stays the same day number as the month changes, and is
// gone while the month is too short for it.
class DayCell : public AccessibleItem,
                public QAccessibleTableCellInterface,
                public QAccessibleActionInterface {
public:
    DayCell(MiniCalendar* calendar, int day) : AccessibleItem(calendar), day(day) {}

    QAccessible::Role role() const override { return QAccessible::Cell; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Each interface is a separate base class at its own address within the object, so
        // static_cast has to adjust the pointer before it becomes void*; returning plain this
        // would hand Qt the wrong base.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && Calendar()->CurrentDate().day() == day;
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // With the 1st on a Wednesday (column 3), day 15 stands in column 3 and row (14 + 3) / 7 = 2.
    int columnIndex() const override { return isValid() ? MonthGrid::CellOf(Date()).column : -1; }
    int rowIndex() const override { return isValid() ? MonthGrid::CellOf(Date()).row : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    QStringList actionNames() const override
    {
        return isValid() && Calendar()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        // Checks again what actionNames checked: the calendar may have been disabled, or have
        // moved to a shorter month, since the client read the list.
        if (name != pressAction() || !isValid() || !Calendar()->isEnabled())
            return;
        Calendar()->SetCurrentDate(Date());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The constructor accepts nothing but a MiniCalendar, so the downcast needs no test.
    MiniCalendar* Calendar() const { return static_cast<MiniCalendar*>(Widget()); }
    QDate Shown() const { return Calendar()->CurrentDate(); }
    // Built anew from the shown month at each call; for day 31 in April it is an invalid QDate.
    QDate Date() const { return QDate(Shown().year(), Shown().month(), day); }

    // An invalid date has 0 days in its month, so no cell exists then.
    bool Exists() const override { return day <= Shown().daysInMonth(); }
    QString ItemText(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QString::number(day);
        if (t == QAccessible::Description)
            return QLocale().toString(Date(), QLocale::LongFormat);
        return {};
    }
    // In the calendar's own coordinates: row 2, column 3 starts at x 5 + 17 * 3 = 56 and y 20 + 14
    // * 2 = 48.
    QRect ItemRect() const override { return MonthGrid::CellRect(MonthGrid::CellOf(Date())); }
    QAccessible::State ItemState() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        // The widget holds the real keyboard focus; its selected day reports it, in agreement with
        // focusChild.
        s.focused = s.selected && Calendar()->hasFocus();
        s.disabled = !Calendar()->isEnabled();
        s.invisible = !Calendar()->isVisible();
        return s;
    }

    int day;
};

} // namespace

MiniCalendarAccessible::MiniCalendarAccessible(MiniCalendar* calendar)
    : QAccessibleWidget(calendar, QAccessible::Table)
{
}

MiniCalendar* MiniCalendarAccessible::Calendar() const
{
    return static_cast<MiniCalendar*>(widget());
}

void* MiniCalendarAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString MiniCalendarAccessible::text(QAccessible::Text t) const
{
    const QDate date = Calendar()->CurrentDate();
    // A name set on the widget wins; without one, the shown month and year name the table.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return Calendar()->MonthStr() + QLatin1Char(' ') + QString::number(date.year());
    if (t == QAccessible::Value)
        return QLocale().toString(date, QLocale::LongFormat);
    return QAccessibleWidget::text(t);
}

int MiniCalendarAccessible::childCount() const
{
    const QDate date = Calendar()->CurrentDate();
    // With 0 children, child rejects every index, so the lookups that go through it need no real
    // date.
    return date.isValid() ? date.daysInMonth() : 0;
}

QAccessibleInterface* MiniCalendarAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Index 0 is day 1, the inverse of IndexOfDay.
    const int day = index + 1;
    MiniCalendar* calendar = Calendar();
    return days.Get(day, [calendar, day] { return new DayCell(calendar, day); });
}

int MiniCalendarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return AccessibleChildren::IndexIn(*this, child);
}

QAccessibleInterface* MiniCalendarAccessible::focusChild() const
{
    // An invalid date has day 0, which would become index -1, so the empty calendar is turned away
    // first.
    if (!Calendar()->hasFocus() || childCount() == 0)
        return nullptr;
    return child(IndexOfDay(Calendar()->CurrentDate().day()));
}

QAccessibleInterface* MiniCalendarAccessible::childAt(int x, int y) const
{
    // The point and the cells' rectangles are in screen coordinates, while the calendar's
    // rectangle is in its own, hence the mapped copy. A point on the weekday initials or an empty
    // cell matches no day.
    const QPoint at = Calendar()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* day = child(i);
        if (day->rect().contains(QPoint(x, y)) && Calendar()->rect().contains(at))
            return day;
    }
    return nullptr;
}

QAccessibleInterface* MiniCalendarAccessible::cellAt(int row, int column) const
{
    const QDate date = Calendar()->CurrentDate();
    if (row < 0 || row >= MonthGrid::Rows || column < 0 || column >= MonthGrid::Columns)
        return nullptr;
    // With the 1st on a Wednesday, row 0, column 2 holds 0 and gives null, while row 1, column 0
    // holds 5 and gives child 4.
    const qint32 day = MonthGrid::Fill(date)[row][column];
    return day == 0 ? nullptr : child(IndexOfDay(day));
}

int MiniCalendarAccessible::columnCount() const { return MonthGrid::Columns; }

int MiniCalendarAccessible::rowCount() const { return MonthGrid::Rows; }

QString MiniCalendarAccessible::columnDescription(int column) const
{
    if (column < 0 || column >= MonthGrid::Columns)
        return {};
    // The grid starts on Sunday; Qt numbers the weekdays from Monday (1) to Sunday (7).
    return QLocale().dayName(column == 0 ? 7 : column);
}

QList<QAccessibleInterface*> MiniCalendarAccessible::selectedCells() const
{
    const QDate date = Calendar()->CurrentDate();
    if (!date.isValid())
        return {};
    return {child(IndexOfDay(date.day()))};
}
