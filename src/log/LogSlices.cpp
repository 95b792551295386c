#include "log/LogSlices.h"

#include "log/LogFilter.h"

namespace {

// The length of bytes without the start of a UTF-8 sequence at their end that the bytes
// after them may finish. A sequence is four bytes at most, so an unfinished one starts in the
// last three.
qsizetype UpToUnfinishedCharacter(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= qMin<qsizetype>(3, bytes.size()); ++back) {
        const uchar byte = uchar(bytes.at(bytes.size() - back));
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

} // namespace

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
    m_partial += m_file.read(size);
    if (m_partial.endsWith('\r') && m_file.peek(1) == "\n")
        m_partial += m_file.read(1);
    // At the end a character that the file leaves unfinished is decoded as it stands.
    const qsizetype complete = m_file.atEnd() ? m_partial.size() : UpToUnfinishedCharacter(m_partial);
    const QString slice = m_decoder.decode(QByteArrayView(m_partial).first(complete));
    m_partial.remove(0, complete);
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
