#pragma once

#include "calendar/MonthGrid.h"

#include <QDate>
#include <QPixmap>
#include <QWidget>

class QPainter;

// A small month calendar: the background picture (or a white face without it), the weekday
// initials (Sunday first), the month's day numbers and the selected day in the selection
// colour, its number in a colour that reads on it. A click or a drag over a day selects
// it; the owner steps the date with the stepping operations and learns of every change
// from DateChanged. Disabled, it shows a washed-out background, grey numbers and no
// selected day, and keeps its date. With the keyboard focus the arrow keys
// move the selected day (Left and Right a day, Up and Down a week) and Page Up and Page
// Down move it a month, as the stepping operations do. The selection is a day, without a
// time of day: a local time that a daylight-saving change skips on that day cannot take
// it away.
class MiniCalendar : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize Size{130, 113};

    explicit MiniCalendar(QWidget* parent = nullptr);

    // The control's opening, run by its window before the window's own: fixes the size,
    // selects today (one DateChanged), then raises Open.
    void Event_Open();

    // The selected day; the grid shows its month.
    QDate CurrentDate() const { return pDate; }
    // Selects the day and raises DateChanged, also when it is the day already selected.
    void SetCurrentDate(QDate date);
    // The first of the selected day's month.
    QDate FirstOfMonth() const;

    // Each moves the date by one day, month or year and raises DateChanged once. A day
    // carries into the next or previous month; a month or a year keeps the day where the
    // month reached has it, else takes its last day (31 January and a month is 28 or 29
    // February).
    void DayIncrease();
    void DayDecrease();
    void MonthIncrease();
    void MonthDecrease();
    void YearIncrease();
    void YearDecrease();

    // The name of the selected date's month in the user's language, in the form it takes
    // standing alone, without the year.
    QString MonthStr() const;

signals:
    void DateChanged();
    void Open();
    // A press or a drag position inside the press area, after any change of day.
    void MouseDown(int X, int Y);
    void MouseDrag(int X, int Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void DrawBackground(QPainter& g);
    void DrawHeader(QPainter& g);
    void FillArray();
    void DrawArray(QPainter& g);
    void DrawHighlight(QPainter& g);
    void Step(const char* label, int years, int months, int days);
    // Selects the day under the point when there is one; false when the point is outside
    // the press area.
    bool PickDay(const QPoint& at);
    QColor TextColor() const;
    // The selected day's number, on the highlight.
    QColor HighlightTextColor() const;
    // Tells assistive technology of a new selected day, and of a new month's days.
    void AnnounceDate(QDate before);

    MonthGrid::Numbers pNumbers{};
    QDate pDate;
    // The background washed out, made at the first paint while disabled.
    QPixmap CalendarBackDisabled;
};
