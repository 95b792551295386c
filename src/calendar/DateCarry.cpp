#include "calendar/DateCarry.h"

QDateTime DateCarry::WithFields(const QDateTime& date, int year, int month, int day)
{
    const int months = year * 12 + month - 1;
    const int carriedYear = months >= 0 ? months / 12 : (months - 11) / 12;
    const int carriedMonth = months - carriedYear * 12 + 1;
    QDateTime carried = date;
    carried.setDate(QDate(carriedYear, carriedMonth, 1).addDays(day - 1));
    return carried;
}

QDateTime DateCarry::Stepped(const QDateTime& date, int years, int months, int days)
{
    const QDate day = date.date();
    return WithFields(date, day.year() + years, day.month() + months, day.day() + days);
}
