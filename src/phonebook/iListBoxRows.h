#pragma once

#include "phonebook/iListBoxRow.h"

#include <QAbstractTableModel>

// The rows of an iListBoxAternate as the model its view reads: emptied and refilled as a
// whole in one reset, so that the cost of a refill is that of the rows' values alone.
class iListBoxRows : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetColumnCount(qint32 count);
    void Append(const QList<iListBoxRow>& added);
    void Clear();
    const iListBoxRow* Row(qint32 row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<iListBoxRow> rows;
    qint32 columns = 1;
};
