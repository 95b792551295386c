#pragma once

#include "phonebook/iListBoxRow.h"
#include "phonebook/iListBoxRowSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <functional>
#include <memory>
#include <unordered_map>

// The rows of an iListBoxAternate as the model its view reads: emptied and refilled as a
// whole in one reset, so that the cost of a refill is that of the rows' values alone. The
// rows are held, or made by a source when first read and then kept.
class iListBoxRows : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetColumnCount(qint32 count);
    // The columns from first on keep their texts but are not part of the model: no view
    // shows them and assistive technology never reads them. All columns show until set.
    void HideColumnsFrom(qint32 first);
    // The title of a column as a screen reader reads it; the list shows no header.
    void SetHeading(qint32 column, const QString& heading);
    void Append(const QList<iListBoxRow>& added);
    // Empties the rows and takes source's rows in their place.
    void Fill(std::shared_ptr<const iListBoxRowSource> source);
    void Clear();
    // The row (null past the end); valid until the rows change.
    const iListBoxRow* Row(qint32 row) const;
    // A cell's text, without keeping a row that a source makes for it.
    QString Text(qint32 row, qint32 column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Whether the view shows a cell's text cut: such a cell is described by its whole text.
    std::function<bool(const QModelIndex&)> TextCut;

private:
    qint32 Count() const;
    // Turns a source's rows into held ones.
    void HoldSourceRows();

    QList<iListBoxRow> rows;
    std::shared_ptr<const iListBoxRowSource> source;
    // The source's rows made so far; a map whose entries stay where they are while others
    // are added, so that two rows read one after the other are both still valid.
    mutable std::unordered_map<qint32, iListBoxRow> made;
    qint32 columns = 1;
    qint32 shownColumns = -1;
    QHash<qint32, QString> headings;
};
