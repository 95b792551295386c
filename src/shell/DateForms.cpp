#include "shell/DateForms.h"

#include <QLocale>

namespace DateForms {

namespace {

// Drops the time-zone letters of a time format (outside quoted text) with the blanks that
// set them apart: a log line carries the local time only.
QString WithoutTimeZone(const QString& format)
{
    QString result;
    bool quoted = false;
    bool droppedZone = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            droppedZone = true;
            continue;
        }
        if (droppedZone && result.isEmpty() && c.isSpace())
            continue;
        result += c;
    }
    return result;
}

// The long date form with the names of the weekday and the month in their short forms.
QString AbbreviatedFormat(const QString& longFormat)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < longFormat.size(); ++i) {
        const QChar c = longFormat.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && (c == QLatin1Char('d') || c == QLatin1Char('M'))) {
            qsizetype run = 1;
            while (i + run < longFormat.size() && longFormat.at(i + run) == c)
                ++run;
            result += QString(run == 4 ? 3 : run, c);
            i += run - 1;
            continue;
        }
        result += c;
    }
    return result;
}

} // namespace

QString ShortDate(QDate date)
{
    const QLocale locale;
    return locale.toString(date, QLocale::ShortFormat);
}

QString LongTime(QTime time)
{
    const QLocale locale;
    return locale.toString(time, WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString AbbreviatedDate(QDate date)
{
    const QLocale locale;
    return locale.toString(date, AbbreviatedFormat(locale.dateFormat(QLocale::LongFormat)));
}

} // namespace DateForms
