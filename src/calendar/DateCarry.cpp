/*
 * Does calendar arithmetic by counting months in one number and letting QDate carry the days.
 */
#include "calendar/DateCarry.h"

QDate DateCarry::WithFields(int year, int month, int day)
{
    const int months = year * 12 + month - 1;
    // Integer division truncates toward zero, so a negative count is lowered by 11 first to round
    // down: year -1, month 0 gives -13 months, hence year -2, month 12.
    const int carriedYear = months >= 0 ? months / 12 : (months - 11) / 12;
    const int carriedMonth = months - carriedYear * 12 + 1;
    return QDate(carriedYear, carriedMonth, 1).addDays(day - 1);
}

QDate DateCarry::Stepped(QDate date, int years, int months, int days)
{
    if (!date.isValid())
        return date;
    // QDate::addMonths keeps the day within the month it reaches.
    const QDate moved = date.addMonths(years * 12 + months);
    // 31 January 2009 plus a month and a day: addMonths gives 28 February, and day 29 then carries
    // to 1 March.
    return WithFields(moved.year(), moved.month(), moved.day() + days);
}
