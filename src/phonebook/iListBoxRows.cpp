/*
 * Serves the list's rows to its view from one of two stores: rows held in a list, or a source
 * whose rows are made on first read and cached. While a source is set the held list is empty, and
 * counting and reading both choose the store by whether there is a source. Appending to a sourced
 * list first makes all of its rows and holds them.
 */
#include "phonebook/iListBoxRows.h"

void iListBoxRows::SetColumnCount(qint32 count)
{
    beginResetModel();
    columns = std::max(0, count);
    endResetModel();
}

void iListBoxRows::HideColumnsFrom(qint32 first)
{
    // A full reset, as the column count the view sees changes; the texts in the rows stay, and Row
    // and Text still reach the hidden ones.
    beginResetModel();
    shownColumns = std::max(0, first);
    endResetModel();
}

void iListBoxRows::SetHeading(qint32 column, const QString& heading)
{
    headings.insert(column, heading);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void iListBoxRows::Append(const QList<iListBoxRow>& added)
{
    if (added.isEmpty())
        return;
    if (Count() == 0) {
        // Filling an empty list is a reset: the view lays the rows out once.
        beginResetModel();
        source.reset();
        made.clear();
        rows = added;
        endResetModel();
        return;
    }
    // Needs no announcement of its own, as the count and the contents stay the same. The last
    // index below is inclusive: 3 rows added to 5 are announced as 5 to 7.
    HoldSourceRows();
    beginInsertRows({}, Count(), static_cast<int>(Count() + added.size() - 1));
    rows.append(added);
    endInsertRows();
}

void iListBoxRows::Fill(std::shared_ptr<const iListBoxRowSource> filling)
{
    beginResetModel();
    rows.clear();
    made.clear();
    // A source without rows is dropped, so that a later Append takes the short way for an empty
    // list.
    source = filling && filling->RowCount() > 0 ? std::move(filling) : nullptr;
    endResetModel();
}

void iListBoxRows::Clear()
{
    beginResetModel();
    rows.clear();
    source.reset();
    made.clear();
    endResetModel();
}

qint32 iListBoxRows::Count() const
{
    return source ? source->RowCount() : static_cast<qint32>(rows.size());
}

void iListBoxRows::HoldSourceRows()
{
    if (!source)
        return;
    QList<iListBoxRow> held;
    held.reserve(source->RowCount());
    // Row still reads from the source here and reuses the rows already made, so the source and the
    // cache may go only after the loop.
    for (qint32 row = 0; row < source->RowCount(); ++row)
        held.append(*Row(row));
    rows = std::move(held);
    source.reset();
    made.clear();
}

const iListBoxRow* iListBoxRows::Row(qint32 row) const
{
    if (row < 0 || row >= Count())
        return nullptr;
    if (!source)
        return &rows.at(row);
    auto found = made.find(row);
    if (found == made.end())
        found = made.emplace(row, source->MakeRow(row)).first;
    return &found->second;
}

QString iListBoxRows::Text(qint32 row, qint32 column) const
{
    if (row < 0 || row >= Count())
        return {};
    if (!source)
        return rows.at(row).text(column);
    const auto found = made.find(row);
    return found != made.end() ? found->second.text(column) : source->MakeRow(row).text(column);
}

int iListBoxRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int iListBoxRows::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // A negative shownColumns means no limit. With 5 columns hidden from 3 on, the model reports
    // 3; hiding from 8 on leaves 5.
    return shownColumns < 0 ? columns : std::min(columns, shownColumns);
}

QVariant iListBoxRows::data(const QModelIndex& index, int role) const
{
    const iListBoxRow* row = Row(index.row());
    if (!row || index.column() >= columnCount())
        return {};
    // A cell that is not cut falls through to whatever description the row itself carries, if any.
    if (role == Qt::AccessibleDescriptionRole && TextCut && TextCut(index))
        return row->text(index.column());
    return row->data(index.column(), role);
}

QVariant iListBoxRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool named = role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
    if (orientation == Qt::Horizontal && named && headings.contains(section))
        return headings.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags iListBoxRows::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}
