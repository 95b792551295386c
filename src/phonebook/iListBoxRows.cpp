#include "phonebook/iListBoxRows.h"

void iListBoxRows::SetColumnCount(qint32 count)
{
    beginResetModel();
    columns = std::max(0, count);
    endResetModel();
}

void iListBoxRows::Append(const QList<iListBoxRow>& added)
{
    if (added.isEmpty())
        return;
    if (rows.isEmpty()) {
        // Filling an empty list is a reset: the view lays the rows out once.
        beginResetModel();
        rows = added;
        endResetModel();
        return;
    }
    beginInsertRows({}, static_cast<int>(rows.size()), static_cast<int>(rows.size() + added.size() - 1));
    rows.append(added);
    endInsertRows();
}

void iListBoxRows::Clear()
{
    beginResetModel();
    rows.clear();
    endResetModel();
}

const iListBoxRow* iListBoxRows::Row(qint32 row) const
{
    return row >= 0 && row < rows.size() ? &rows.at(row) : nullptr;
}

int iListBoxRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int iListBoxRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

QVariant iListBoxRows::data(const QModelIndex& index, int role) const
{
    const iListBoxRow* row = Row(index.row());
    return row && index.column() < columns ? row->data(index.column(), role) : QVariant();
}

Qt::ItemFlags iListBoxRows::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}
