#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// A list of texts kept one after another in a single buffer: no allocation per text, and
// reading them in order reads memory in order, which counts when a book has many cards.
class PackedStrings {
public:
    void Reserve(qsizetype count, qsizetype characters);
    void Append(QStringView text);
    // Appends every text of other, in its order.
    void Append(const PackedStrings& other);
    // Appends the texts of other at indexes, in that order, growing the buffer once.
    void Append(const PackedStrings& other, const QList<qint32>& indexes);
    qsizetype Size() const { return m_ends.size(); }
    // The length of all texts together.
    qsizetype Characters() const { return m_text.size(); }
    // The text at index; "Out of bounds" outside 0 … Size() − 1.
    QStringView At(qsizetype index) const;

private:
    QString m_text;
    QList<qsizetype> m_ends;
};
