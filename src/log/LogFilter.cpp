/*
 * Turns search text into a literal pattern and picks the log lines it matches. FilteredLines reads
 * the file and hands its bytes to KeepMatching, which cuts them at line ends and decodes and tests
 * each line alone.
 */
#include "log/LogFilter.h"

#include "platform/files/RegularFile.h"

namespace LogFilter {

QString CleanQuery(const QString& text)
{
    QString pattern;
    for (const QChar c : text) {
        // "a.b" becomes "\x61\x2E\x62". A tab gets one digit, "\x9", still unambiguous because
        // only a backslash or a non-ASCII character can follow.
        if (c.unicode() < 128)
            pattern += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper();
        else
            pattern += c;
    }
    return pattern;
}

QRegularExpression Expression(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

void KeepMatching(QByteArrayView bytes, const QRegularExpression& filter, QString& result)
{
    const auto keep = [&](QByteArrayView line) {
        const QString text = QString::fromUtf8(line);
        if (!filter.match(text).hasMatch())
            return;
        if (!result.isEmpty())
            result += u'\n';
        result += text;
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\n' && c != '\r')
            continue;
        keep(bytes.sliced(start, i - start));
        // CR LF counts as one end: without the skip, the LF would add an empty line.
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        keep(bytes.sliced(start));
}

QString FilteredLines(const QString& path, const QRegularExpression& filter)
{
    RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Empty but not null, so a search without matches differs from a file that did not open.
    QString result(QLatin1String(""));
    // The whole file at once: a line may end in CR alone, which a line reader misses.
    KeepMatching(file.readAll(), filter, result);
    return result;
}

} // namespace LogFilter
