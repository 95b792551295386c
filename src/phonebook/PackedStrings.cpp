/*
 * Keeps texts end to end in one string and records only where each one ends, so a text starts at
 * the end of the one before. The last end equals the buffer's length. Views from At point into
 * that buffer, so a later append can leave them dangling.
 */
#include "phonebook/PackedStrings.h"

#include "shell/Checked.h"

#include <algorithm>

void PackedStrings::Reserve(qsizetype count, qsizetype characters)
{
    m_ends.reserve(count);
    m_text.reserve(characters);
}

void PackedStrings::Append(QStringView text)
{
    m_text.append(text);
    m_ends.append(m_text.size());
}

void PackedStrings::Append(const PackedStrings& other)
{
    const qsizetype offset = m_text.size();
    m_text.append(other.m_text);
    m_ends.reserve(m_ends.size() + other.m_ends.size());
    for (const qsizetype end : other.m_ends)
        m_ends.append(offset + end);
}

void PackedStrings::Append(const PackedStrings& other, const QList<qint32>& indexes)
{
    qsizetype characters = 0;
    for (const qint32 index : indexes)
        characters += other.At(index).size();
    qsizetype end = m_text.size();
    m_text.resize(end + characters);
    // Taken after the resize, which may move the buffer.
    QChar* text = m_text.data();
    m_ends.reserve(m_ends.size() + indexes.size());
    for (const qint32 index : indexes) {
        const QStringView piece = other.At(index);
        std::copy(piece.begin(), piece.end(), text + end);
        end += piece.size();
        m_ends.append(end);
    }
}

QStringView PackedStrings::At(qsizetype index) const
{
    const qsizetype end = Checked::At(m_ends, index);
    // With ends 3, 3, 8, index 1 is an empty text and index 2 covers units 3 to 7.
    const qsizetype start = index == 0 ? 0 : m_ends[index - 1];
    return QStringView(m_text).sliced(start, end - start);
}
