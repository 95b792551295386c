/*
 * Feeds hand-built byte tables and the shipped one to the country rule reader and checks which
 * rules come back. A table is a two-byte count followed by four length-prefixed strings per rule,
 * and the small helpers build that layout piece by piece. The expected lists show that reading
 * ends quietly at the first incomplete rule and keeps those before it. Bytes after the counted
 * rules are ignored.
 */
#include "shell/CountryDialRuleReader.h"
#include "shell/ProjectResources.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray Text(const QByteArray& text)
{
    // The length goes in front as a single byte, so "Italy" becomes six bytes that start with 5. A
    // text longer than 255 bytes would not fit this prefix.
    return char(text.size()) + text;
}

QByteArray Rule(const QByteArray& name, const QByteArray& code, const QByteArray& intl,
                const QByteArray& national)
{
    return Text(name) + Text(code) + Text(intl) + Text(national);
}

QByteArray Count(int n)
{
    // High byte first: 2 gives the bytes 0 and 2, and 258 would give 1 and 2.
    return QByteArray(1, char(n >> 8)) + char(n & 0xFF);
}

QStringList Names(const QList<CountryDialRule>& rules)
{
    QStringList names;
    for (const CountryDialRule& rule : rules)
        names << rule.name;
    return names;
}

const QByteArray kItaly = Rule("Italy", "39", "00", "");
const QByteArray kUSA = Rule(" USA ", " 1", "011 ", "1");

struct ReaderCase {
    const char* what;
    QByteArray table;
    QStringList names;
};

} // namespace

TEST(CountryDialRuleReader, GivesTheCompleteRulesOnly)
{
    // Italy takes 6 + 3 + 3 + 1 = 13 bytes, the last being the zero length of its empty national
    // prefix. Cutting that byte loses the rule, since even an empty string needs its length.
    const ReaderCase cases[] = {
        {"empty table", QByteArray(), {}},
        {"one byte of the count", QByteArray(1, '\0'), {}},
        {"header only, count 0", Count(0), {}},
        {"header only, count 2", Count(2), {}},
        {"two rules in file order", Count(2) + kItaly + kUSA, {"Italy", " USA "}},
        {"cut inside the second rule's name", Count(2) + kItaly + kUSA.left(3), {"Italy"}},
        {"cut inside the first rule's last string", Count(2) + kItaly.left(kItaly.size() - 1), {}},
        {"cut before a length byte", Count(2) + kItaly + Text(" USA ") + Text(" 1"), {"Italy"}},
        {"length byte beyond the data", Count(1) + QByteArray(1, char(200)) + "abc", {}},
        {"trailing bytes after the last rule", Count(1) + kItaly + "garbage\x05", {"Italy"}},
    };
    for (const ReaderCase& c : cases)
        EXPECT_EQ(Names(CountryDialRuleReader::Read(c.table)), c.names) << c.what;
}

TEST(CountryDialRuleReader, KeepsTheValuesAsStored)
{
    const QList<CountryDialRule> rules = CountryDialRuleReader::Read(Count(1) + kUSA);
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].countryCode, " 1");
    EXPECT_EQ(rules[0].internationalPrefix, "011 ");
    EXPECT_EQ(rules[0].nationalPrefix, "1");
}

TEST(CountryDialRuleReader, ReadsTheShippedTableWhole)
{
    const QByteArray table = ProjectResources::CountryDialRules();
    ASSERT_GE(table.size(), 2);
    // The casts to quint8 matter where char is signed: a low byte of 240 would otherwise read as
    // -16 and spoil the count.
    const int count = (quint8(table[0]) << 8) | quint8(table[1]);
    const QList<CountryDialRule> rules = CountryDialRuleReader::Read(table);
    EXPECT_GT(count, 100);
    EXPECT_EQ(rules.size(), count);
    for (const CountryDialRule& rule : rules) {
        EXPECT_FALSE(rule.name.trimmed().isEmpty());
        EXPECT_FALSE(rule.countryCode.trimmed().isEmpty()) << rule.name.toStdString();
        for (const QString& value : {rule.countryCode, rule.internationalPrefix, rule.nationalPrefix})
            EXPECT_FALSE(value.contains(QLatin1Char('\t'))) << rule.name.toStdString();
    }
}
