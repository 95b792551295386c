#pragma once

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVarLengthArray>

// One row of an iListBoxAternate: the texts of its columns and the few other values a cell
// may carry (a picture, an alignment, the owner's own data). A plain value, so that a list
// of thousands of rows is filled and dropped without an object per row.
class iListBoxRow {
public:
    iListBoxRow() = default;
    explicit iListBoxRow(const QStringList& columns) : texts(columns) {}

    QString text(qint32 column) const { return texts.value(column); }
    void setText(qint32 column, const QString& text);
    void setIcon(qint32 column, const QIcon& icon) { setData(column, Qt::DecorationRole, icon); }
    void setTextAlignment(qint32 column, Qt::Alignment alignment);
    // Text goes to the column's text; any other role is kept beside it.
    void setData(qint32 column, int role, const QVariant& value);
    QVariant data(qint32 column, int role) const;

private:
    struct Extra {
        qint32 column;
        int role;
        QVariant value;
    };
    QStringList texts;
    // A row rarely has more than a picture, an alignment and one value of the owner's: kept
    // inside the row, they cost no allocation of their own.
    QVarLengthArray<Extra, 3> extras;
};
