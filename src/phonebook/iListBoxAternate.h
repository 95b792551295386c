#pragma once

#include "phonebook/iListBoxRow.h"
#include "phonebook/iListBoxRowSource.h"

#include <QHash>
#include <QTreeView>
#include <functional>
#include <memory>

// The contact list of the Phone Book window: a list in columns that paints every cell's
// background itself (white and pale blue stripes, the selected row as a rounded bar in
// the system's selection colour, a light grey divider at each cell's right edge), and so
// the colour of the text on each background too. Text, scrolling, double-click and
// dragging are the list's own; clicks, keys and text painting are offered to the owner
// first. The rows live in a model that a refill empties and fills as a whole.
class iListBoxRows;

class iListBoxAternate : public QTreeView {
    Q_OBJECT
public:
    explicit iListBoxAternate(QWidget* parent = nullptr);

    // Adds a row at the end with text in column 0. newGroup is True for the row that starts
    // a contact, False for a contact's further numbers; it changes nothing of the look.
    void addRow(const QString& text, bool newGroup);
    // A row as addRow makes it, with the texts of its columns from column 0, not yet in the
    // list; and rows made so added at the end in one step: a long list is filled without
    // announcing each row on its own.
    static iListBoxRow NewRow(const QStringList& columns);
    void addRows(const QList<iListBoxRow>& rows);
    // Fills the list with the rows of source, each made when it is first read: how a long
    // list is filled.
    void fillRows(std::shared_ptr<const iListBoxRowSource> source);
    // Deletes every row, scrolls to the top and leaves no selection.
    void ClearAllRows();

    // The number of columns (1 until the owner sets it), the number of rows, a row by its
    // index (null past the end; valid until the rows change) and the row at a point of the
    // list's viewport (null below the last row).
    void setColumnCount(qint32 count);
    qint32 columnCount() const;
    // The columns from first on hold values the owner reads but no one sees: they are not
    // shown, and assistive technology does not see them either. columnCount then counts
    // only the shown columns.
    void HideColumnsFrom(qint32 first);
    // The title of a column, read by assistive technology (the list shows no header).
    void SetColumnHeading(qint32 column, const QString& heading);
    qint32 topLevelItemCount() const;
    const iListBoxRow* topLevelItem(qint32 row) const;
    // A cell's text; for reading many rows once, as it keeps no row made for it.
    QString cellText(qint32 row, qint32 column) const;
    const iListBoxRow* itemAt(const QPoint& point) const;

    // The selected row, -1 for none.
    qint32 ListIndex() const;
    void SetListIndex(qint32 row);

    // The height of every row (18 unless the owner changes it) and the text offset of a
    // column (3 pixels unless the owner changes it; negative moves the text left).
    void SetDefaultRowHeight(qint32 height);
    qint32 DefaultRowHeight() const { return rowHeight; }
    void SetColumnAlignmentOffset(qint32 column, qint32 offset);
    qint32 ColumnAlignmentOffset(qint32 column) const;
    // The width a cell of column needs to show text whole at the list's font.
    qint32 ColumnWidthFor(qint32 column, const QString& text) const;
    // Whether a cell shows its text cut (elided with "…"): such a cell gives its whole text
    // in a tool tip and to assistive technology as its description.
    bool TextCut(const QModelIndex& index) const;

    // The owner's handlers; True means the owner handled it and the list does nothing more.
    // A click has already selected its row when CellClick runs; CellTextPaint finds the
    // painter's pen in the text colour that reads on the cell's background.
    std::function<bool(qint32 row, qint32 column, qint32 x, qint32 y)> CellClick;
    std::function<bool(const QString& key)> KeyDown;
    std::function<bool(QPainter& g, qint32 row, qint32 column, qint32 x, qint32 y)> CellTextPaint;

    // The stripe of a row: white for even rows, #EDF3FE for odd ones.
    static QColor StripeColour(qint32 row);
    static QColor DividerColour();
    // The text of a row that is not selected: black, which reads on both stripes.
    static QColor TextColour();
    // The selection bar while the window is active or not (the theme's two selection
    // colours), and the text on it: the palette's text for that selection where it reads
    // on the bar, else black or white.
    static QColor SelectionColour(bool active);
    static QColor SelectionTextColour(bool active);

signals:
    // The selection changed.
    void Change();

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Where a column's cell draws its text: moved in by the column's offset, never out past
    // the cell, so that an elided text's "…" shows.
    QRect TextRect(const QRect& cell, qint32 column) const;
    bool CellBackgroundPaint(QPainter& g, qint32 row, qint32 column, const QRect& cell) const;
    void PaintCellText(QPainter& g, const QStyleOptionViewItem& option, const QModelIndex& index,
                       const QRect& cell, bool selected) const;
    bool isWindowActive(const QWidget* w) const;
    void Event_Change();

    iListBoxRows* rows;
    qint32 rowHeight = 18;
    QHash<qint32, qint32> offsets;
};
