/*
 * Turns a search text into a pattern and picks the lines of a file that match one, joined by line
 * feeds.
 */
#include "log_sms_ical/LogFilter.h"

#include <QFile>

namespace LogFilter {

QString CleanQuery(const QString& text)
{
    QString pattern;
    for (const QChar c : text) {
        // ASCII goes in as its hex code, so that no character acts as a pattern sign: "a.b"
        // becomes \x61\x2E\x62. A code below 16 has one digit, which stays unambiguous because a
        // backslash or a non-ASCII character follows it.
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

QString FilteredLines(const QString& path, const QRegularExpression& filter)
{
    QFile file(path);
    // A file that cannot be opened gives a null string.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString result(QLatin1String(""));
    const auto keep = [&](const QByteArray& bytes) {
        const QString line = QString::fromUtf8(bytes);
        if (!filter.match(line).hasMatch())
            return;
        if (!result.isEmpty())
            result += u'\n';
        result += line;
    };
    // The whole file at once: a line may end in CR alone, which a line reader misses.
    const QByteArray content = file.readAll();
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content.at(i);
        if (c != '\n' && c != '\r')
            continue;
        keep(content.mid(start, i - start));
        // CR LF counts as one line end; otherwise an empty line would be tested between the two.
        if (c == '\r' && i + 1 < content.size() && content.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // The last line may lack a line end.
    if (start < content.size())
        keep(content.mid(start));
    return result;
}

} // namespace LogFilter
