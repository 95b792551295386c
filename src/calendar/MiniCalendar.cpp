/*
 * Draws one month as a grid of day numbers over a background picture and lets the mouse, the keys
 * and the stepping methods move a single selected date, pDate. Each of these ways emits
 * DateChanged, requests a repaint and calls AnnounceDate, which informs assistive technology. The
 * day array pNumbers is derived from pDate: painting refills it, and so does PickDay before it
 * looks up a cell, so code that changes the date need not touch it. Event_Open fixes the size and
 * selects today before it signals Open.
 */
#include "calendar/MiniCalendar.h"

#include "calendar/DateCarry.h"
#include "calendar/MiniCalendarAccessible.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "shell/ProjectResources.h"
#include "toolkit/AccessibleFactory.h"
#include "toolkit/SystemFonts.h"
#include "toolkit/TextContrast.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The primary selection colour of the desktop's theme.
constexpr qint32 HighlightBrush = -3;
// White laid over the background at (255 - 134) / 255 opacity washes it out.
const QColor Wash(255, 255, 255, 255 - 0x86);
// The initials and the day numbers of a disabled calendar.
const QColor DisabledText(0x86, 0x86, 0x86);
// The face drawn where the picture is missing: white like the picture's, so the text reads
// on it as it does on the picture, whatever the palette.
const QColor PlainFace(Qt::white);
constexpr int HeaderBaseline = 16;
constexpr int NumberPixelSize = 10;

// The background picture washed out for the disabled look, keeping its transparency.
QPixmap Washed(const QPixmap& background)
{
    QPixmap washed(background.size());
    washed.fill(Qt::transparent);
    QPainter painter(&washed);
    painter.drawPixmap(0, 0, background);
    // SourceAtop keeps the alpha of what is already painted, so the white lands only on the
    // picture and its transparent parts stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(washed.rect(), Wash);
    return washed;
}

// The left edge of a text centred on a column, shifted a pixel or two left of the cell's
// middle to sit between the grid lines of the background picture.
int CentredLeft(int column, int shift, qreal width)
{
    // The centre of column 0 lies one full cell width from the widget's left edge, less the shift.
    // Half the text's width is then taken off, and the cast drops the fraction.
    return static_cast<int>(MonthGrid::CellWidth * (column + 1) - shift - width / 2);
}

} // namespace

MiniCalendar::MiniCalendar(QWidget* parent) : QWidget(parent)
{
    AccessibleFactory::Register<MiniCalendar, MiniCalendarAccessible>();
    setObjectName(QStringLiteral("MiniCalendar"));
    // Focus comes by Tab and by click, so that the arrow and page keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void MiniCalendar::Event_Open()
{
    ExceptionHandler::Guarded("MiniCalendar.Open", [this] {
        setFixedSize(Size);
        // DateChanged is therefore emitted before Open, and listeners to Open find the date
        // already set.
        SetCurrentDate(QDate::currentDate());
        emit Open();
    });
}

// Signals even when the date stays the same. An invalid date is stored as it is: the highlight is
// then not drawn and nothing is announced.
void MiniCalendar::SetCurrentDate(QDate date)
{
    const QDate before = pDate;
    pDate = date;
    emit DateChanged();
    update();
    AnnounceDate(before);
}

QDate MiniCalendar::FirstOfMonth() const
{
    return ExceptionHandler::Guarded("MiniCalendar.FirstOfMonth", [this] {
        return DateCarry::WithFields(pDate.year(), pDate.month(), 1);
    });
}

// The common path of the six stepping methods and the keys; label names the caller to the guard.
// Stepped returns an invalid date unchanged, but DateChanged is emitted all the same.
void MiniCalendar::Step(const char* label, int years, int months, int days)
{
    ExceptionHandler::Guarded(label, [&] {
        const QDate before = pDate;
        pDate = DateCarry::Stepped(pDate, years, months, days);
        emit DateChanged();
        update();
        AnnounceDate(before);
    });
}

void MiniCalendar::DayIncrease() { Step("MiniCalendar.DayIncrease", 0, 0, 1); }
void MiniCalendar::DayDecrease() { Step("MiniCalendar.DayDecrease", 0, 0, -1); }
void MiniCalendar::MonthIncrease() { Step("MiniCalendar.MonthIncrease", 0, 1, 0); }
void MiniCalendar::MonthDecrease() { Step("MiniCalendar.MonthDecrease", 0, -1, 0); }
void MiniCalendar::YearIncrease() { Step("MiniCalendar.YearIncrease", 1, 0, 0); }
void MiniCalendar::YearDecrease() { Step("MiniCalendar.YearDecrease", -1, 0, 0); }

QString MiniCalendar::MonthStr() const
{
    // The name stands alone in a title, so languages that inflect it in a date ("14 grudnia")
    // take the nominative form here ("grudzień 2008").
    return ExceptionHandler::Guarded("MiniCalendar.MonthStr", [this] {
        return QLocale().standaloneMonthName(pDate.month());
    });
}

QColor MiniCalendar::TextColor() const
{
    return isEnabled() ? QColor(Qt::black) : DisabledText;
}

QColor MiniCalendar::HighlightTextColor() const
{
    // The highlight is the application palette's selection colour, so the number on it takes
    // that palette's text for a selection, unless that pair does not read.
    return TextContrast::On(Globals::GetThemeBrushAsColor(HighlightBrush),
                            QApplication::palette().color(QPalette::Active, QPalette::HighlightedText));
}

void MiniCalendar::paintEvent(QPaintEvent*)
{
    ExceptionHandler::Guarded("MiniCalendar.Paint", [this] {
        QPainter g(this);
        DrawBackground(g);
        DrawHeader(g);
        // Must come before DrawArray, which reads the numbers filled here.
        FillArray();
        // DrawArray repeats this condition, so that a number takes the highlight's text colour
        // only when the highlight lies beneath it. Change both together.
        if (isEnabled() && pDate.isValid())
            DrawHighlight(g);
        DrawArray(g);
    });
}

void MiniCalendar::DrawBackground(QPainter& g)
{
    const QPixmap& background = ProjectResources::CalendarBack();
    if (background.isNull()) {
        // Without its picture the calendar still works on a plain face.
        g.fillRect(rect(), PlainFace);
        return;
    }
    if (isEnabled()) {
        g.drawPixmap(0, 0, background);
        return;
    }
    // Made at the first paint in the disabled state and kept, so that later repaints do not wash
    // the picture again.
    if (CalendarBackDisabled.isNull())
        CalendarBackDisabled = Washed(background);
    g.drawPixmap(0, 0, CalendarBackDisabled);
}

void MiniCalendar::DrawHeader(QPainter& g)
{
    ExceptionHandler::Guarded("MiniCalendar.DrawHeader", [&] {
        g.setPen(TextColor());
        g.setFont(SystemFonts::Small(font()));
        const QFontMetricsF metrics(g.font(), this);
        const QLocale locale;
        for (int column = 0; column < MonthGrid::Columns; ++column) {
            const QString initial = MonthGrid::Initial(locale, column);
            g.drawText(QPointF(CentredLeft(column, 3, metrics.horizontalAdvance(initial)),
                               HeaderBaseline),
                       initial);
        }
    });
}

void MiniCalendar::FillArray()
{
    ExceptionHandler::Guarded("MiniCalendar.FillArray",
                              [this] { pNumbers = MonthGrid::Fill(pDate); });
}

void MiniCalendar::DrawHighlight(QPainter& g)
{
    ExceptionHandler::Guarded("MiniCalendar.DrawHighlight", [&] {
        g.fillRect(MonthGrid::CellRect(MonthGrid::CellOf(pDate)),
                   Globals::GetThemeBrushAsColor(HighlightBrush));
    });
}

void MiniCalendar::DrawArray(QPainter& g)
{
    ExceptionHandler::Guarded("MiniCalendar.DrawArray", [&] {
        QFont numberFont = SystemFonts::Small(font());
        // A size in pixels keeps the numbers in proportion to the grid, which is measured in
        // pixels too, whatever point size the system font has.
        numberFont.setPixelSize(NumberPixelSize);
        g.setFont(numberFont);
        const QFontMetricsF metrics(numberFont, this);
        const std::optional<MonthGrid::Cell> highlighted =
            isEnabled() && pDate.isValid() ? std::optional(MonthGrid::CellOf(pDate)) : std::nullopt;
        for (int row = 0; row < MonthGrid::Rows; ++row) {
            for (int column = 0; column < MonthGrid::Columns; ++column) {
                const qint32 day = pNumbers[row][column];
                // Zero marks a cell without a day of this month; it stays blank.
                if (day == 0)
                    continue;
                const QString text = QString::number(day);
                // The added row leaves one cell height at the top for the initials.
                const int baseline = MonthGrid::CellHeight * (row + 1) + 17;
                // An empty optional equals no cell, so without a highlight all the numbers take
                // the plain text colour.
                const bool onHighlight = highlighted == MonthGrid::Cell{row, column};
                g.setPen(onHighlight ? HighlightTextColor() : TextColor());
                g.drawText(QPointF(CentredLeft(column, 4, metrics.horizontalAdvance(text)),
                                   baseline),
                           text);
            }
        }
    });
}

// Returns whether the point hits the grid, not whether the date changed: a blank cell gives true
// and leaves the date alone, so a drag may begin there. Picking the day already selected emits
// DateChanged again.
bool MiniCalendar::PickDay(const QPoint& at)
{
    const std::optional<MonthGrid::Cell> cell = MonthGrid::HitTest(at.x(), at.y());
    if (!cell)
        return false;
    // The date may have moved since the last paint, for example by a key whose repaint is still
    // pending, so the array is refilled before it is read.
    pNumbers = MonthGrid::Fill(pDate);
    // The cell is checked against the upper bounds of the array before it is used as an index.
    if (cell->row < MonthGrid::Rows && cell->column < MonthGrid::Columns) {
        const qint32 day = pNumbers[cell->row][cell->column];
        if (day != 0) {
            const QDate before = pDate;
            pDate = QDate(before.year(), before.month(), day);
            update();
            emit DateChanged();
            AnnounceDate(before);
        }
    }
    return true;
}

void MiniCalendar::mousePressEvent(QMouseEvent* event)
{
    ExceptionHandler::Guarded("MiniCalendar.MouseDown", [&] {
        const QPoint at = event->position().toPoint();
        // The button is tested first, so that a press of another button does not move the date.
        if (event->button() != Qt::LeftButton || !PickDay(at)) {
            // Not taken: no drag positions follow.
            event->ignore();
            return;
        }
        event->accept();
        emit MouseDown(at.x(), at.y());
    });
}

void MiniCalendar::mouseMoveEvent(QMouseEvent* event)
{
    ExceptionHandler::Guarded("MiniCalendar.MouseDrag", [&] {
        const QPoint at = event->position().toPoint();
        // A move event names no button of its own, so the held buttons are tested instead.
        // Dragging off the grid keeps the last day picked and emits nothing.
        if (event->buttons() & Qt::LeftButton && PickDay(at))
            emit MouseDrag(at.x(), at.y());
    });
}

void MiniCalendar::keyPressEvent(QKeyEvent* event)
{
    constexpr int Week = 7;
    switch (event->key()) {
    case Qt::Key_Left: Step("MiniCalendar.KeyDown", 0, 0, -1); break;
    case Qt::Key_Right: Step("MiniCalendar.KeyDown", 0, 0, 1); break;
    // Whole weeks carry across the month's edge: Up on 3 March 2009 asks for day -4 of March,
    // which is 24 February.
    case Qt::Key_Up: Step("MiniCalendar.KeyDown", 0, 0, -Week); break;
    case Qt::Key_Down: Step("MiniCalendar.KeyDown", 0, 0, Week); break;
    case Qt::Key_PageUp: Step("MiniCalendar.KeyDown", 0, -1, 0); break;
    case Qt::Key_PageDown: Step("MiniCalendar.KeyDown", 0, 1, 0); break;
    // Other keys go to the base class, which leaves them unaccepted for the parent widget; the
    // return keeps them from being accepted below.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void MiniCalendar::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Passing the current date as the earlier one suppresses the table reset, so only the selected
    // day is announced to a screen reader arriving here.
    AnnounceDate(pDate);
}

void MiniCalendar::AnnounceDate(QDate before)
{
    if (!QAccessible::isActive() || !pDate.isValid())
        return;
    const QDate now = pDate;
    // The accessible table shows a single month, so a move to another one replaces its cells. The
    // reset goes out first, so that clients drop the old cells before the selection event points
    // at a new one.
    if (before.isValid() && (before.year() != now.year() || before.month() != now.month())) {
        QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
    }
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(MiniCalendarAccessible::IndexOfDay(now.day()));
    QAccessible::updateAccessibility(&selection);
    // Without this test, a date set by the program while the user works elsewhere would report a
    // focus that the calendar does not have.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(MiniCalendarAccessible::IndexOfDay(now.day()));
        QAccessible::updateAccessibility(&focus);
    }
}
