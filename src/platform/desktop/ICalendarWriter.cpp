/*
 * Builds the bytes of a calendar that holds one component. The to-do and the event share one
 * builder, which gathers the property lines in order and then folds them one by one. Values are
 * escaped or percent-coded before folding, so the only line ends in the result are those that
 * folding adds.
 */
#include "platform/desktop/ICalendarWriter.h"

#include <QStringList>

namespace {

constexpr qsizetype MaxLineOctets = 75;

QString DateValue(QDate date) { return date.toString(QStringLiteral("yyyyMMdd")); }

QString UtcValue(const QDateTime& time)
{
    // The quotes keep T and Z as plain letters. Z declares the time to be UTC, so it is converted
    // first: 14:30 at UTC+2 ends in T123000Z.
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// The length of the UTF-8 sequence that starts with this byte; 1 for a stray byte.
qsizetype SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

QString ICalendarWriter::EscapeText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u';' || c == u',') {
            escaped += u'\\';
            escaped += c;
        } else if (c == u'\r' || c == u'\n') {
            escaped += QStringLiteral("\\n");
            // CR LF is one break: its LF is skipped here, or the text would show an empty line
            // between.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7F)) {
            escaped += c;
        }
    }
    return escaped;
}

QString ICalendarWriter::UriValue(const QString& uri)
{
    QString value;
    for (const char byte : uri.toUtf8()) {
        const auto octet = static_cast<unsigned char>(byte);
        // "%" passes unchanged, so a link that is percent-coded already is not coded twice. Other
        // octets are coded singly: "é" becomes %C3%A9.
        if (octet > 0x20 && octet < 0x7F && octet != '"' && octet != '\\')
            value += QLatin1Char(byte);
        else
            value += QStringLiteral("%%1").arg(octet, 2, 16, QLatin1Char('0')).toUpper();
    }
    return value;
}

QByteArray ICalendarWriter::Fold(const QString& line)
{
    const QByteArray octets = line.toUtf8();
    QByteArray folded;
    qsizetype start = 0;
    qsizetype room = MaxLineOctets;
    // An ASCII line of 200 octets gives pieces of 75, 74 and 51; with their leading blanks the
    // last two lines take 75 and 52.
    while (octets.size() - start > room) {
        qsizetype end = start;
        while (end < octets.size()) {
            const qsizetype next = end + SequenceLength(static_cast<unsigned char>(octets.at(end)));
            // A character that would cross the limit moves whole to the next line: a two-octet one
            // after 74 octets leaves that line at 74.
            if (next - start > room)
                break;
            end = next;
        }
        folded += octets.mid(start, end - start) + "\r\n ";
        start = end;
        room = MaxLineOctets - 1; // the leading blank counts
    }
    folded += octets.mid(start) + "\r\n";
    return folded;
}

QByteArray ICalendarWriter::ToDo(const Item& item)
{
    // The empty date is invalid, so the to-do gets no start, end or transparency line.
    return Calendar(QStringLiteral("VTODO"), item, {});
}

QByteArray ICalendarWriter::Event(const Item& item, QDate date)
{
    return Calendar(QStringLiteral("VEVENT"), item, date);
}

QByteArray ICalendarWriter::Calendar(const QString& component, const Item& item, QDate date)
{
    QStringList lines = {
        QStringLiteral("BEGIN:VCALENDAR"),
        QStringLiteral("VERSION:2.0"),
        QStringLiteral("PRODID:-//Velnor//Telvanta " TELVANTA_SHORT_VERSION "//EN"),
        QStringLiteral("CALSCALE:GREGORIAN"),
        QStringLiteral("METHOD:PUBLISH"),
        QStringLiteral("BEGIN:") + component,
        QStringLiteral("UID:") + EscapeText(item.uid),
        QStringLiteral("DTSTAMP:") + UtcValue(item.stamp),
    };
    if (date.isValid()) {
        // A day without a time: the event fills the chosen day in every time zone.
        lines += QStringLiteral("DTSTART;VALUE=DATE:") + DateValue(date);
        // DTEND is the first day after the event, not its last: an event on 31 May ends on 1 June.
        lines += QStringLiteral("DTEND;VALUE=DATE:") + DateValue(date.addDays(1));
        // Transparent events do not mark the day as busy.
        lines += QStringLiteral("TRANSP:TRANSPARENT");
    }
    lines += QStringLiteral("SUMMARY:") + EscapeText(item.title);
    // The link goes into the description too, where calendar programs that do not show
    // the URL property still make it clickable.
    lines += QStringLiteral("DESCRIPTION:") + EscapeText(item.link);
    // A URI value takes no TEXT escapes: a backslash before a comma would become part of the
    // address.
    lines += QStringLiteral("URL:") + UriValue(item.link);
    lines += QStringLiteral("END:") + component;
    lines += QStringLiteral("END:VCALENDAR");

    QByteArray calendar;
    for (const QString& line : std::as_const(lines))
        calendar += Fold(line);
    return calendar;
}
