/*
 * Keeps a row's texts in a list indexed by column and every other value in a short list searched
 * by column and role. setData sends display and edit values to the texts, and data reads them back
 * from there, so both roles give the same string.
 */
#include "phonebook/iListBoxRow.h"

void iListBoxRow::setText(qint32 column, const QString& text)
{
    if (column < 0)
        return;
    // Fills the gap with empty texts: setting column 3 on a row with one text grows the list to
    // four.
    while (texts.size() <= column)
        texts.append(QString());
    texts[column] = text;
}

void iListBoxRow::setTextAlignment(qint32 column, Qt::Alignment alignment)
{
    setData(column, Qt::TextAlignmentRole, QVariant::fromValue(alignment.toInt()));
}

void iListBoxRow::setData(qint32 column, int role, const QVariant& value)
{
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        setText(column, value.toString());
        return;
    }
    for (Extra& extra : extras) {
        if (extra.column == column && extra.role == role) {
            extra.value = value;
            return;
        }
    }
    extras.append({column, role, value});
}

QVariant iListBoxRow::data(qint32 column, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return column < texts.size() ? QVariant(texts.at(column)) : QVariant();
    for (const Extra& extra : extras) {
        if (extra.column == column && extra.role == role)
            return extra.value;
    }
    return {};
}
