#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One rule of the bundle's "CountryDialRules" table, its values as the file holds them
// (untrimmed): each reader decides whether to trim.
struct CountryDialRule {
    QString name;
    QString countryCode;
    QString internationalPrefix;
    QString nationalPrefix;
};

namespace CountryDialRuleReader {

// The rules of a table: a big-endian 16-bit count, then per rule four strings of one
// length byte and that many UTF-8 bytes. A table that ends before its count is reached
// (an empty one included) gives the rules that stand in it whole; bytes after the last
// rule are not read.
QList<CountryDialRule> Read(const QByteArray& table);

} // namespace CountryDialRuleReader
