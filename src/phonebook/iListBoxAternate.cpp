/*
 * Shows rows from an iListBoxRows model in a tree view used as a flat, striped list that paints
 * its own cells. Painting runs from paintEvent through the base class to drawRow, which lays down
 * each cell's background and then its text; paintEvent afterwards carries the stripes on to the
 * bottom. The selected row lives only in the selection model: ListIndex reads it, SetListIndex
 * writes it, and its signal comes back through Event_Change as Change. The callbacks
 * CellTextPaint, CellClick and KeyDown are asked first, and the default handling follows when they
 * are unset or return false.
 */
#include "phonebook/iListBoxAternate.h"

#include "phonebook/iListBoxRows.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"
#include "toolkit/TextContrast.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

// Pixels the text is moved in from the cell's left edge in a column that has no offset of its own.
constexpr qint32 DefaultOffset = 3;
constexpr qreal CornerRadius = 7.5; // corner ellipses 15 pixels wide and high
constexpr qint32 HighlightBrush = -5;
constexpr qint32 SecondaryHighlightBrush = -4;

// Every row has the list's row height.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(const iListBoxAternate* list)
        : QStyledItemDelegate(const_cast<iListBoxAternate*>(list)), list(list)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height is replaced. The width stays the style's own measure of the text, which
        // TextCut compares with the room in the column.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), list->DefaultRowHeight());
    }

private:
    const iListBoxAternate* list;
};

} // namespace

iListBoxAternate::iListBoxAternate(QWidget* parent)
    : QTreeView(parent), rows(new iListBoxRows(this))
{
    setModel(rows);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    // The view then measures one row and takes its height for the rest, which holds because
    // RowHeightDelegate gives the same height for each index.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new RowHeightDelegate(this));
    rows->TextCut = [this](const QModelIndex& index) { return TextCut(index); };
    // Has to come after setModel, which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &iListBoxAternate::Event_Change);
}

QColor iListBoxAternate::StripeColour(qint32 row)
{
    return row % 2 == 0 ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xED, 0xF3, 0xFE);
}

QColor iListBoxAternate::DividerColour() { return QColor(0xD8, 0xDA, 0xD7); }

QColor iListBoxAternate::TextColour() { return QColor(Qt::black); }

QColor iListBoxAternate::SelectionColour(bool active)
{
    return Globals::GetThemeBrushAsColor(active ? HighlightBrush : SecondaryHighlightBrush);
}

QColor iListBoxAternate::SelectionTextColour(bool active)
{
    // The theme brushes are the application palette's highlights, so their text is the same
    // palette's, unless that pair does not read.
    const QColor text = QApplication::palette().color(active ? QPalette::Active : QPalette::Inactive,
                                                      QPalette::HighlightedText);
    return TextContrast::On(SelectionColour(active), text);
}

void iListBoxAternate::addRow(const QString& text, bool)
{
    ExceptionHandler::Guarded("iListBoxAternate.addRow", [&] { rows->Append({NewRow({text})}); });
}

iListBoxRow iListBoxAternate::NewRow(const QStringList& columns) { return iListBoxRow(columns); }

void iListBoxAternate::addRows(const QList<iListBoxRow>& added)
{
    ExceptionHandler::Guarded("iListBoxAternate.addRow", [&] { rows->Append(added); });
}

void iListBoxAternate::fillRows(std::shared_ptr<const iListBoxRowSource> source)
{
    ExceptionHandler::Guarded("iListBoxAternate.fillRows", [&] { rows->Fill(std::move(source)); });
}

void iListBoxAternate::ClearAllRows()
{
    ExceptionHandler::Guarded("iListBoxAternate.ClearAllRows", [&] {
        // Dropping the selection first tells the owner; a model reset alone would not.
        selectionModel()->clear();
        // The rows go only after the selection has been cleared, so a Change handler run by that
        // clearing reads ListIndex as -1 while the old rows are still in the model.
        rows->Clear();
        scrollToTop();
        SetListIndex(-1);
    });
}

void iListBoxAternate::setColumnCount(qint32 count) { rows->SetColumnCount(count); }

qint32 iListBoxAternate::columnCount() const { return rows->columnCount(); }

void iListBoxAternate::HideColumnsFrom(qint32 first) { rows->HideColumnsFrom(first); }

void iListBoxAternate::SetColumnHeading(qint32 column, const QString& heading)
{
    rows->SetHeading(column, heading);
}

qint32 iListBoxAternate::topLevelItemCount() const { return rows->rowCount(); }

const iListBoxRow* iListBoxAternate::topLevelItem(qint32 row) const { return rows->Row(row); }

QString iListBoxAternate::cellText(qint32 row, qint32 column) const { return rows->Text(row, column); }

const iListBoxRow* iListBoxAternate::itemAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? rows->Row(index.row()) : nullptr;
}

// Selection is by whole rows and one at a time, so the selected cells share a row and the first of
// them is enough; -1 means no selection.
qint32 iListBoxAternate::ListIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// A row the model does not have, such as -1, clears both the selection and the current cell.
void iListBoxAternate::SetListIndex(qint32 row)
{
    if (!rows->Row(row)) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = rows->index(row, 0);
    // Moves the keyboard's current cell along with the selection, so arrow keys go on from this
    // row. Choosing the row already selected alters nothing in the selection, so no Change
    // follows.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The height must be above 0, because paintEvent steps down by it until the viewport is filled.
// The view keeps the height it measured, so the rows have to be laid out again.
void iListBoxAternate::SetDefaultRowHeight(qint32 height)
{
    rowHeight = height;
    doItemsLayout();
    viewport()->update();
}

void iListBoxAternate::SetColumnAlignmentOffset(qint32 column, qint32 offset)
{
    offsets.insert(column, offset);
    viewport()->update();
}

qint32 iListBoxAternate::ColumnAlignmentOffset(qint32 column) const
{
    return offsets.value(column, DefaultOffset);
}

// The width at which TextCut finds that text just fits. With text 60 px wide, a style margin of 2
// + 1 on each side and the default offset of 3, it is 60 + 6 + 3 + 1 = 70. A negative offset takes
// room too, hence the absolute value.
qint32 iListBoxAternate::ColumnWidthFor(qint32 column, const QString& text) const
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The divider takes the cell's last pixel.
    return fontMetrics().horizontalAdvance(text) + 2 * margin + std::abs(ColumnAlignmentOffset(column)) + 1;
}

// The sign picks the side that gives way. In a cell 100 px wide, an offset of 4 starts the text
// area 4 px in, and -4 ends it 4 px early, which keeps right-aligned text off the edge; both leave
// 96 px.
QRect iListBoxAternate::TextRect(const QRect& cell, qint32 column) const
{
    const qint32 offset = ColumnAlignmentOffset(column);
    return offset >= 0 ? cell.adjusted(offset, 0, 0, 0) : cell.adjusted(0, 0, offset, 0);
}

bool iListBoxAternate::TextCut(const QModelIndex& index) const
{
    if (!index.isValid() || index.data(Qt::DisplayRole).toString().isEmpty())
        return false;
    const QRect cell = visualRect(index);
    // A hidden column has an empty rectangle: nothing is shown there that could be cut.
    if (cell.isEmpty())
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The same rectangle drawRow and PaintCellText give the text, so the answer agrees with what
    // is painted.
    option.rect = TextRect(QRect(columnViewportPosition(index.column()), cell.y(), columnWidth(index.column()),
                                 cell.height()),
                           index.column());
    // The style's own measure of the text and its margins, beside the room it gets.
    const QSize wanted = itemDelegateForIndex(index)->sizeHint(option, index);
    // In a column 80 px wide with offset 3 the text has 77 px: a wanted width of 76 fits, 78 is
    // cut.
    return wanted.width() > option.rect.width();
}

// Tooltip requests end here whether or not a tip is shown, so the base class never puts up one of
// its own; other events go to it unchanged.
bool iListBoxAternate::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    const bool handled = ExceptionHandler::Guarded("iListBoxAternate.ToolTip", [&] {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (!TextCut(index))
            return false;
        // The text as the column shows it (a number left to right), whole.
        const auto* delegate = qobject_cast<const QStyledItemDelegate*>(itemDelegateForIndex(index));
        const QVariant text = index.data(Qt::DisplayRole);
        // The cell's rectangle ties the tip to the cell: it goes when the pointer leaves it.
        QToolTip::showText(help->globalPos(),
                           delegate ? delegate->displayText(text, locale()) : text.toString(), viewport(),
                           visualRect(index));
        return true;
    });
    // Takes away a tip still showing from another cell when this one has none to give.
    if (!handled)
        QToolTip::hideText();
    return true;
}

bool iListBoxAternate::isWindowActive(const QWidget* w) const
{
    return ExceptionHandler::Guarded("iListBoxAternate.isWindowActive",
                                     [&] { return w && w->isActiveWindow(); });
}

// Paints cells of real rows for drawRow and of the empty rows below them for paintEvent. The
// painter is the caller's, so its state is saved and restored.
bool iListBoxAternate::CellBackgroundPaint(QPainter& g, qint32 row, qint32 column,
                                           const QRect& cell) const
{
    return ExceptionHandler::Guarded("iListBoxAternate.CellBackgroundPaint", [&] {
        const bool active = isWindowActive(window());
        const QColor selection = SelectionColour(active);
        const qint32 w = cell.width();
        const qint32 h = cell.height();
        g.save();
        // The selection shapes below deliberately reach past the cell, and the clip cuts them at
        // its edges.
        g.setClipRect(cell);
        g.translate(cell.topLeft());
        g.fillRect(QRect(0, 0, w, h), StripeColour(row));
        // Without the first test a row of -1 would match the -1 that ListIndex returns for no
        // selection.
        const bool selected = row >= 0 && row == ListIndex();
        if (selected) {
            g.setPen(Qt::NoPen);
            g.setBrush(selection);
            g.setRenderHint(QPainter::Antialiasing, true);
            // Columns 0 to 2 together draw one bar with rounded ends. At a width of 100, column
            // 0's shape runs from 2 to 120, so its right corners fall outside the clip; column 2's
            // runs from -15 to 97, which hides the left corners and rounds the right ones. Column
            // 1 is filled from edge to edge, and later columns get no bar.
            if (column == 0)
                g.drawRoundedRect(QRectF(2, 2, w + 18, h - 4), CornerRadius, CornerRadius);
            else if (column == 1)
                g.fillRect(QRect(0, 2, w, h - 4), selection);
            else if (column == 2)
                g.drawRoundedRect(QRectF(-15, 2, w + 12, h - 4), CornerRadius, CornerRadius);
            g.setRenderHint(QPainter::Antialiasing, false);
        }
        // In an active window the bar runs on unbroken across the columns; in an inactive one the
        // dividers are drawn over it. This line is the last pixel that ColumnWidthFor allows for.
        if (!(selected && active)) {
            g.setPen(DividerColour());
            g.drawLine(w - 1, 0, w - 1, h);
        }
        g.restore();
        return true;
    });
}

void iListBoxAternate::PaintCellText(QPainter& g, const QStyleOptionViewItem& option,
                                     const QModelIndex& index, const QRect& cell, bool selected) const
{
    // The stripes are always light, so the text on them is dark whatever the palette says;
    // on the selection bar it is the selection's text colour.
    const QColor text = selected ? SelectionTextColour(isWindowActive(window())) : TextColour();
    const bool handled = ExceptionHandler::Guarded("iListBoxAternate.CellTextPaint", [&] {
        // The callback draws in the cell's own coordinates, with the text colour already set as
        // the pen. When it is unset or returns false, the delegate draws the text instead.
        if (!CellTextPaint)
            return false;
        g.save();
        g.setClipRect(cell);
        g.translate(cell.topLeft());
        g.setPen(text);
        const bool result = CellTextPaint(g, index.row(), index.column(),
                                          ColumnAlignmentOffset(index.column()), cell.height());
        g.restore();
        return result;
    });
    if (handled)
        return;
    QStyleOptionViewItem opt = option;
    opt.rect = TextRect(cell, index.column());
    // With these states left on, the style would paint its own highlight over the bar and take the
    // palette's highlighted text colour instead of the Text colour set below.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.showDecorationSelected = false;
    opt.palette.setColor(QPalette::Text, text);
    g.save();
    g.setClipRect(cell);
    itemDelegateForIndex(index)->paint(&g, opt, index);
    g.restore();
}

// Replaces the base class's row painting altogether, so neither the view's own selection
// background nor its branches are drawn. Hidden and zero-width columns are passed over.
void iListBoxAternate::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const qint32 row = index.row();
    const bool selected = row == ListIndex();
    for (qint32 column = 0; column < columnCount(); ++column) {
        if (isColumnHidden(column) || columnWidth(column) <= 0)
            continue;
        const QRect cell(columnViewportPosition(column), option.rect.y(), columnWidth(column),
                         option.rect.height());
        CellBackgroundPaint(*painter, row, column, cell);
        PaintCellText(*painter, option, index.siblingAtColumn(column), cell, selected);
    }
}

void iListBoxAternate::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // The stripes go on below the last row.
    const qint32 count = topLevelItemCount();
    qint32 top = 0;
    if (count > 0) {
        // With three rows of 20 px in a viewport 100 px high, the last row ends at 59, so rows 3
        // and 4 are painted at 60 and 80. Numbering on from the row count keeps the stripes
        // alternating.
        const QRect last = visualRect(rows->index(count - 1, 0));
        top = last.bottom() + 1;
    }
    // Opened only once the base class has finished, since a widget can have just one active
    // painter at a time.
    QPainter g(viewport());
    for (qint32 row = count; top < viewport()->height(); ++row, top += rowHeight) {
        for (qint32 column = 0; column < columnCount(); ++column) {
            if (isColumnHidden(column) || columnWidth(column) <= 0)
                continue;
            CellBackgroundPaint(g, row, column,
                                QRect(columnViewportPosition(column), top, columnWidth(column), rowHeight));
        }
    }
}

void iListBoxAternate::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        const bool handled = ExceptionHandler::Guarded("iListBoxAternate.CellClick", [&] {
            // Selects the row before the callback runs, so that CellClick finds the clicked row in
            // ListIndex.
            SetListIndex(index.row());
            if (!CellClick)
                return false;
            const QRect cell = visualRect(index);
            // The callback gets the position relative to the cell's top left corner, not to the
            // viewport.
            const QPoint at = event->position().toPoint() - cell.topLeft();
            return CellClick(index.row(), index.column(), at.x(), at.y());
        });
        // A click the callback has dealt with stops here; one it declined, or one beside the rows,
        // gets the view's usual handling.
        if (handled) {
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void iListBoxAternate::keyPressEvent(QKeyEvent* event)
{
    const bool handled = ExceptionHandler::Guarded("iListBoxAternate.KeyDown", [&] {
        // The callback sees only the text the key types, which is empty for a key such as Shift.
        // Keys it declines still move the selection through the base class.
        return KeyDown && KeyDown(event->text());
    });
    if (handled) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void iListBoxAternate::changeEvent(QEvent* event)
{
    // The colours of the bar and its text and the dividers on it depend on whether the window is
    // active, and are read only while painting.
    if (event->type() == QEvent::ActivationChange)
        viewport()->update();
    QTreeView::changeEvent(event);
}

void iListBoxAternate::Event_Change()
{
    ExceptionHandler::Guarded("iListBoxAternate.Change", [&] {
        // Repaints the whole viewport because the bar spans several cells and both the old and the
        // new row change. The repaint is only scheduled here, so directly connected Change
        // handlers run before it.
        viewport()->update();
        emit Change();
    });
}
