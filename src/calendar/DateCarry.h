#pragma once

#include <QDate>

// The date arithmetic of the month calendar.
class DateCarry {
public:
    // The date with these fields, a field beyond its range carrying into the next larger
    // one instead of being clamped: day 0 is the last day of the previous month, day 32 of
    // January is 1 February, month 13 is January of the next year.
    static QDate WithFields(int year, int month, int day);
    // The date moved by whole years and months, then by days. A move by months or years
    // keeps the day where the new month has it and otherwise takes that month's last day
    // (31 January and a month is 28 or 29 February), so no month is skipped; the days then
    // carry as in WithFields.
    static QDate Stepped(QDate date, int years, int months, int days);
};
