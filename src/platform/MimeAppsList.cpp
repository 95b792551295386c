#include "platform/MimeAppsList.h"

#include <QStringList>
#include <functional>

namespace {

const QString DefaultsGroup = QStringLiteral("[Default Applications]");

bool IsGroupHeader(const QString& line) { return line.trimmed().startsWith(QLatin1Char('[')); }

// The key of a "key=value" line, or empty for any other line.
QString KeyOf(const QString& line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

QStringList EntriesOf(const QString& line)
{
    const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
    QStringList entries;
    for (const QString& entry : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!entry.trimmed().isEmpty())
            entries.append(entry.trimmed());
    }
    return entries;
}

QString LineOf(const QString& mimeType, const QStringList& entries)
{
    return mimeType + QLatin1Char('=') + entries.join(QLatin1Char(';')) + QLatin1Char(';');
}

// Lets change rewrite mimeType's list of defaults (empty when it has none) and writes the
// result back: its line is replaced, dropped when the list is empty, or added at the end of
// the group, which is added at the end of the text when missing.
QString Rewrite(const QString& text, const QString& mimeType,
                const std::function<QStringList(QStringList)>& change)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype group = -1;
    for (qsizetype i = 0; i < lines.size() && group < 0; ++i) {
        if (lines.at(i).trimmed() == DefaultsGroup)
            group = i;
    }
    qsizetype end = lines.size();
    qsizetype found = -1;
    if (group >= 0) {
        for (qsizetype i = group + 1; i < lines.size(); ++i) {
            if (IsGroupHeader(lines.at(i))) {
                end = i;
                break;
            }
            if (found < 0 && KeyOf(lines.at(i)) == mimeType)
                found = i;
        }
    }
    const QStringList entries = change(found >= 0 ? EntriesOf(lines.at(found)) : QStringList());
    if (found >= 0 && entries.isEmpty()) {
        lines.removeAt(found);
    } else if (found >= 0) {
        lines[found] = LineOf(mimeType, entries);
    } else if (!entries.isEmpty() && group >= 0) {
        // After the group's last setting, before any empty lines that end it.
        qsizetype at = end;
        while (at > group + 1 && lines.at(at - 1).trimmed().isEmpty())
            --at;
        lines.insert(at, LineOf(mimeType, entries));
    } else if (!entries.isEmpty()) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(DefaultsGroup);
        lines.append(LineOf(mimeType, entries));
    }
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

namespace MimeAppsList {

QString WithDefault(const QString& text, const QString& mimeType, const QString& entry)
{
    return Rewrite(text, mimeType, [&](QStringList entries) {
        entries.removeAll(entry);
        entries.prepend(entry);
        return entries;
    });
}

QString WithoutDefault(const QString& text, const QString& mimeType, const QString& entry)
{
    return Rewrite(text, mimeType, [&](QStringList entries) {
        entries.removeAll(entry);
        return entries;
    });
}

} // namespace MimeAppsList
