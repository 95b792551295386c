#pragma once

#include "toolkit/AccessibleChildren.h"

#include <QAccessibleWidget>

class MiniCalendar;

// The month calendar as a screen reader sees it: a table of the days of the shown month,
// seven columns headed by the weekdays, in which the selected day is the selected (and,
// with the keyboard focus on the calendar, the focused) cell; each day can be pressed to
// select it. Cells outside the month are empty and not offered.
class MiniCalendarAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit MiniCalendarAccessible(MiniCalendar* calendar);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface*> selectedCells() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // The child index of a day of the shown month (1 to its last day).
    static int IndexOfDay(int day) { return day - 1; }

private:
    MiniCalendar* Calendar() const;

    mutable AccessibleChildren days;
};
