#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// iCalendar files (RFC 5545) of one item for a calendar program to import: a to-do, or an
// all-day event on a date, each with a title and a link. Text values are escaped and every
// content line is folded, so no value can end its line and start a property of its own.
class ICalendarWriter {
public:
    // What the item holds besides its kind.
    struct Item {
        QString uid;     // unique among the items this program made
        QDateTime stamp; // when the item was made
        QString title;
        QString link;
    };

    static QByteArray ToDo(const Item& item);
    static QByteArray Event(const Item& item, QDate date);

    // A TEXT value: backslash, ";" and "," escaped with a backslash, each line break (CR LF,
    // LF or CR) written "\n", other control characters (the tab excepted) left out.
    static QString EscapeText(const QString& text);
    // A URI value: characters that may not stand in one (controls, blanks, quotes, non-ASCII
    // letters) percent-coded as UTF-8, the rest as it is.
    static QString UriValue(const QString& uri);
    // One content line as UTF-8, cut into lines of at most 75 octets, never inside a
    // character; each line ends in CR LF and each continuation starts with a blank.
    static QByteArray Fold(const QString& line);

private:
    static QByteArray Calendar(const QString& component, const Item& item, QDate date);
};
