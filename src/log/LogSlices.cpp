#include "log/LogSlices.h"

#include "log/LogFilter.h"

LogSlices::LogSlices(const QString& path)
    : m_file(path)
{
}

std::unique_ptr<LogSlices> LogSlices::OfFile(const QString& path)
{
    std::unique_ptr<LogSlices> slices(new LogSlices(path));
    if (!path.isEmpty())
        slices->m_file.open(QIODevice::ReadOnly);
    return slices;
}

std::unique_ptr<LogSlices> LogSlices::MatchingLines(const QString& path, const QRegularExpression& filter)
{
    std::unique_ptr<LogSlices> slices(new LogSlices(path));
    if (path.isEmpty() || !slices->m_file.open(QIODevice::ReadOnly))
        return nullptr;
    slices->m_filter = filter;
    return slices;
}

bool LogSlices::AtEnd() const
{
    return !m_file.isOpen() || (m_file.atEnd() && m_partial.isEmpty());
}

QString LogSlices::Next(qsizetype size)
{
    if (!m_file.isOpen())
        return {};
    if (m_filter)
        return NextMatching(size);
    // The decoder keeps a character split between two reads for the next one.
    QString slice = m_decoder.decode(m_file.read(size));
    if (slice.endsWith(u'\r') && m_file.peek(1) == "\n")
        slice += QChar::fromLatin1(m_file.read(1).at(0));
    return slice;
}

QString LogSlices::NextMatching(qsizetype size)
{
    m_partial += m_file.read(size);
    qsizetype complete = m_partial.size();
    if (!m_file.atEnd()) {
        const qsizetype lastEnd = qMax(m_partial.lastIndexOf('\n'), m_partial.lastIndexOf('\r'));
        complete = lastEnd + 1;
    }
    QString kept;
    LogFilter::KeepMatching(QByteArrayView(m_partial).first(complete), *m_filter, kept);
    m_partial.remove(0, complete);
    if (m_keptAny && !kept.isEmpty())
        kept.prepend(u'\n');
    m_keptAny = m_keptAny || !kept.isEmpty();
    return kept;
}
