#pragma once

#include <QDateTime>

// Sets the fields of a date the way the month calendar steps it: a field beyond its range
// carries into the next larger one instead of being clamped. Day 0 is the last day of the
// previous month, month 13 is January of the next year, and 31 January with its month set
// to February is 3 March (2 March in a leap year). The time of day stays.
class DateCarry {
public:
    static QDateTime WithFields(const QDateTime& date, int year, int month, int day);
    // The date with each field moved by the given amount, then carried.
    static QDateTime Stepped(const QDateTime& date, int years, int months, int days);
};
