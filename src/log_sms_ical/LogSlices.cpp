/*
 * Serves slices from an open file when m_file is set, else from m_text at m_at. A file that cannot
 * be opened leaves both empty, so AtEnd is true at once.
 */
#include "log_sms_ical/LogSlices.h"

LogSlices::LogSlices(QString text)
    : m_text(std::move(text))
{
}

std::unique_ptr<LogSlices> LogSlices::OfFile(const QString& path)
{
    std::unique_ptr<LogSlices> slices(new LogSlices);
    auto file = std::make_unique<QFile>(path);
    if (!path.isEmpty() && file->open(QIODevice::ReadOnly))
        slices->m_file = std::move(file);
    return slices;
}

bool LogSlices::AtEnd() const
{
    if (m_file)
        return m_file->atEnd();
    return m_at >= m_text.size();
}

QString LogSlices::Next(qsizetype size)
{
    // Here size counts bytes, so a slice with multi-byte characters holds fewer characters than
    // size.
    if (m_file) {
        // The decoder keeps a character split between two reads for the next one.
        QString slice = m_decoder.decode(m_file->read(size));
        if (slice.endsWith(u'\r') && m_file->peek(1) == "\n")
            slice += QChar::fromLatin1(m_file->read(1).at(0));
        return slice;
    }
    // size must be above 0, or the look at end - 1 could fall before the text. With size 2, "a",
    // CR, LF, "b" gives the first three characters.
    qsizetype end = qMin(m_at + size, m_text.size());
    if (end < m_text.size()) {
        const QChar last = m_text.at(end - 1);
        if ((last == u'\r' && m_text.at(end) == u'\n') || last.isHighSurrogate())
            ++end;
    }
    QString slice = m_text.mid(m_at, end - m_at);
    m_at = end;
    return slice;
}
