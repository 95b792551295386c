#include "calendar/MiniCalendarAccessible.h"

#include "calendar/MiniCalendar.h"
#include "calendar/MonthGrid.h"

#include <QLocale>
#include <QPointer>

namespace {

// One day of the shown month; it stays the same day number as the month changes, and is
// gone while the month is too short for it.
class DayCell : public QAccessibleInterface,
                public QAccessibleTableCellInterface,
                public QAccessibleActionInterface {
public:
    DayCell(MiniCalendar* calendar, int day) : calendar(calendar), day(day) {}

    bool isValid() const override { return calendar && day <= Shown().daysInMonth(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return calendar ? calendar->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(calendar.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return QString::number(day);
        if (t == QAccessible::Description)
            return QLocale().toString(Date(), QLocale::LongFormat);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = MonthGrid::CellRect(MonthGrid::CellOf(Date()));
        return QRect(calendar->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        s.focused = s.selected && calendar->hasFocus();
        s.disabled = !calendar->isEnabled();
        s.invisible = !calendar->isVisible();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && calendar->CurrentDate().date().day() == day;
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? MonthGrid::CellOf(Date()).column : -1; }
    int rowIndex() const override { return isValid() ? MonthGrid::CellOf(Date()).row : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    QStringList actionNames() const override
    {
        return isValid() && calendar->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !isValid() || !calendar->isEnabled())
            return;
        QDateTime date = calendar->CurrentDate();
        date.setDate(Date());
        calendar->SetCurrentDate(date);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QDate Shown() const { return calendar ? calendar->CurrentDate().date() : QDate(); }
    QDate Date() const { return QDate(Shown().year(), Shown().month(), day); }

    QPointer<MiniCalendar> calendar;
    int day;
};

} // namespace

QAccessibleInterface* MiniCalendarAccessible::Make(QObject* object)
{
    auto* calendar = qobject_cast<MiniCalendar*>(object);
    return calendar ? new MiniCalendarAccessible(calendar) : nullptr;
}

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
    const QDate date = Calendar()->CurrentDate().date();
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return Calendar()->MonthStr() + QLatin1Char(' ') + QString::number(date.year());
    if (t == QAccessible::Value)
        return QLocale().toString(date, QLocale::LongFormat);
    return QAccessibleWidget::text(t);
}

int MiniCalendarAccessible::childCount() const
{
    const QDate date = Calendar()->CurrentDate().date();
    return date.isValid() ? date.daysInMonth() : 0;
}

QAccessibleInterface* MiniCalendarAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    const int day = index + 1;
    MiniCalendar* calendar = Calendar();
    return days.Get(day, [calendar, day] { return new DayCell(calendar, day); });
}

int MiniCalendarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface* MiniCalendarAccessible::focusChild() const
{
    if (!Calendar()->hasFocus() || childCount() == 0)
        return nullptr;
    return child(IndexOfDay(Calendar()->CurrentDate().date().day()));
}

QAccessibleInterface* MiniCalendarAccessible::childAt(int x, int y) const
{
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
    const QDate date = Calendar()->CurrentDate().date();
    if (row < 0 || row >= MonthGrid::Rows || column < 0 || column >= MonthGrid::Columns)
        return nullptr;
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
    const QDate date = Calendar()->CurrentDate().date();
    if (!date.isValid())
        return {};
    return {child(IndexOfDay(date.day()))};
}
