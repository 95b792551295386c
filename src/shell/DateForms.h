#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The date and time forms that the program's logs write, taken from the user's locale
// (QLocale's default) at the moment of writing.
namespace DateForms {

QString ShortDate(QDate date);       // "3/14/09" in the United States
QString LongTime(QTime time);        // "2:05:09 PM": with seconds, without the time zone
QString AbbreviatedDate(QDate date); // "Sat, Mar 14, 2009": names shortened

} // namespace DateForms
