/*
 * Runs tables of numbers through Globals::ParsePrefix to pin down how one location's settings turn
 * a number into a dial string. Each case rebuilds a base country, lays its own settings over it
 * and compares the result for index 0. The expected strings show the number being classed and
 * rewritten, then wrapped in the strings of its class and, outside those, the strings for every
 * number. Locations are shared global state, so the fixture resets them around each test.
 * Globals::DialStringOf is tested as the step that cleans a number before these rules.
 */
#include "settings/DialRules.h"
#include "settings/SettingsState.h"
#include "shell/ErrorException.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct Case {
    QString number;
    std::function<void(Location&)> settings;
    QString dialString;
};

// Fills the settings slot because calling an empty std::function would throw
// std::bad_function_call.
void NoSettings(Location&) {}

// Own country 99 behind the access prefix 00, trunk prefix 0, area codes 123 then 45.
Location& TrunkPrefixCountry()
{
    Location& l = OnlyLocation();
    l.IntlChangePrefix = "00";
    l.IntlCode = "99";
    l.LocalAddPrefix = "0";
    l.LocalCodes = {"123", "45"};
    return l;
}

// Own country 98, no trunk prefix, area code 06.
Location& NoTrunkPrefixCountry()
{
    Location& l = OnlyLocation();
    l.IntlChangePrefix = "00";
    l.IntlCode = "98";
    l.LocalCodes = {"06"};
    return l;
}

void ExpectDialStrings(Location& (*base)(), const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // base() runs again for each case and must return a location free of the previous case's
        // flags: a NoSettings row for +44207555010 follows a deprefix row and still expects the +
        // untouched.
        c.settings(base());
        EXPECT_EQ(Globals::ParsePrefix(c.number, 0), c.dialString) << qPrintable(c.number);
    }
}

class DialRules : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
};

// 0099123555010 loses 00 and 99, then 123 because that is a listed area code, leaving 555010. With
// 777, which is not listed, the trunk prefix takes the country code's place: 0777555010.
TEST_F(DialRules, CountryWithTrunkPrefix)
{
    // Without this flag a + number is left alone. With it, +99123555010 becomes 555010, and the +
    // of a foreign number becomes the access prefix 00.
    const auto deprefix = [](Location& l) { l.Deprefix = true; };
    // Drops a listed area code together with any trunk prefix before it: 0123555010 and 45555010
    // both become 555010.
    const auto strip = [](Location& l) { l.StripLocalCode = true; };
    const auto addPrefix = [](Location& l) { l.AddLocalPrefix = true; };
    ExpectDialStrings(TrunkPrefixCountry,
        {
            {"0099123555010", NoSettings, "555010"},
            {"0099777555010", NoSettings, "0777555010"},
            {"0044207555010", NoSettings, "0044207555010"},
            {"+99123555010", NoSettings, "+99123555010"},
            {"+99123555010", deprefix, "555010"},
            {"+99777555010", deprefix, "0777555010"},
            {"+44207555010", NoSettings, "+44207555010"},
            {"+44207555010", deprefix, "0044207555010"},
            {"0123555010", NoSettings, "0123555010"},
            {"0123555010", strip, "555010"},
            {"0777555010", NoSettings, "0777555010"},
            {"45555010", strip, "555010"},
            {"777555010", NoSettings, "777555010"},
            {"777555010", addPrefix, "0777555010"},
            {"0044207555010",
             [](Location& l) {
                 l.DialPrefix = "9,";
                 l.DialInterPostfix = "#";
             },
             "9,0044207555010#"},
            {"0777555010",
             [](Location& l) {
                 l.DialPrefix = "9,";
                 l.DialNationalPrefix = "1010";
             },
             "9,10100777555010"},
            {"0123555010",
             [](Location& l) {
                 // The number still counts as local once its area code is gone, so the local
                 // postfix follows 555010.
                 l.StripLocalCode = true;
                 l.DialPrefix = "9,";
                 l.DialLocalPostfix = "#";
             },
             "9,555010#"},
        });
}

// With no trunk prefix, the area code stays when the country code goes: +980612345 becomes
// 0612345, not 12345. StripLocalCode does remove it from 0612345, and AddLocalPrefix has nothing
// to add.
TEST_F(DialRules, CountryWithoutTrunkPrefix)
{
    ExpectDialStrings(NoTrunkPrefixCountry,
        {
            {"+980612345", [](Location& l) { l.Deprefix = true; }, "0612345"},
            {"00980712345", NoSettings, "0712345"},
            {"0612345", [](Location& l) { l.StripLocalCode = true; }, "12345"},
            {"0712345", [](Location& l) { l.AddLocalPrefix = true; }, "0712345"},
        });
}

// Each class gets its own pair of strings, inside the pair for every number.
TEST_F(DialRules, ClassStringsFollowTheClass)
{
    // Distinct letters make the chosen class and the nesting visible, as in PI0044207ip. An empty
    // number stays empty even with all these strings set.
    const auto wrapEverything = [](Location& l) {
        l.DialPrefix = "P";
        l.DialPostfix = "p";
        l.DialInterPrefix = "I";
        l.DialInterPostfix = "i";
        l.DialNationalPrefix = "N";
        l.DialNationalPostfix = "n";
        l.DialLocalPrefix = "L";
        l.DialLocalPostfix = "l";
    };
    ExpectDialStrings(TrunkPrefixCountry, {
                                {"0044207", wrapEverything, "PI0044207ip"},
                                {"0777", wrapEverything, "PN0777np"},
                                {"0123555", wrapEverything, "PL0123555lp"},
                                {"", wrapEverything, ""},
                            });
}

TEST_F(DialRules, EdgeCases)
{
    // Used with an empty access prefix to show the flags losing their effect: 0123555 stays whole
    // although StripLocalCode would otherwise leave 555.
    const auto all = [](Location& l) {
        l.Deprefix = true;
        l.StripLocalCode = true;
        l.AddLocalPrefix = true;
    };
    ExpectDialStrings(TrunkPrefixCountry,
        {
            // Only the access prefix, the access prefix and country code, only "+".
            {"00", NoSettings, "00"},
            {"0099", NoSettings, "0"},
            {"+", NoSettings, "+"},
            {"+", [](Location& l) { l.Deprefix = true; }, "00"},
            {"0", NoSettings, "0"},
            // First match in list order wins, not the longest.
            {"0123555",
             [](Location& l) {
                 // 12 stands before 123, so 0123555 loses 0 and 12 but keeps the 3.
                 l.LocalCodes = {"12", "123"};
                 l.StripLocalCode = true;
             },
             "3555"},
            // An empty area code matches everything and removes nothing.
            {"0777555", [](Location& l) { l.LocalCodes = {"", "45"}; l.StripLocalCode = true; },
             "777555"},
            {"777555",
             [](Location& l) {
                 // The empty code makes the number local, which the L shows, while its digits all
                 // stay.
                 l.LocalCodes = {""};
                 l.StripLocalCode = true;
                 l.DialLocalPrefix = "L";
             },
             "L777555"},
            // No area codes: nothing is local.
            {"0123555", [](Location& l) { l.LocalCodes.clear(); l.StripLocalCode = true; },
             "0123555"},
            // Empty access prefix: rule A takes every number; the flags do nothing.
            {"99123555", [&](Location& l) { all(l); l.IntlChangePrefix.clear(); }, "555"},
            {"99777", [&](Location& l) { all(l); l.IntlChangePrefix.clear(); }, "0777"},
            {"+44207", [&](Location& l) { all(l); l.IntlChangePrefix.clear(); }, "+44207"},
            {"0123555", [&](Location& l) { all(l); l.IntlChangePrefix.clear(); }, "0123555"},
            // Empty country code: every international form is of the own country.
            {"0044207", [](Location& l) { l.IntlCode.clear(); }, "044207"},
            {"0045555", [](Location& l) { l.IntlCode.clear(); }, "555"},
            {"+44207", [](Location& l) { l.IntlCode.clear(); }, "+44207"},
            {"+44207", [](Location& l) { l.IntlCode.clear(); l.Deprefix = true; }, "044207"},
            // "+" as the access prefix: own-country "+" numbers are always rewritten.
            {"+99123555", [](Location& l) { l.IntlChangePrefix = "+"; }, "555"},
            {"+44207", [](Location& l) { l.IntlChangePrefix = "+"; l.Deprefix = true; },
             "+44207"},
            // Tests ignore letter case; tone letters may be part of a number.
            {"0099a1", [](Location& l) { l.LocalCodes = {"A"}; }, "1"},
        });
    ExpectDialStrings(NoTrunkPrefixCountry,
        {
            {"0099", NoSettings, "0099"},
            {"00980612", NoSettings, "0612"},
            {"+980712", [](Location& l) { l.Deprefix = true; }, "0712"},
            {"777", [](Location& l) { l.AddLocalPrefix = true; }, "777"},
        });
}

TEST_F(DialRules, LocationIndexOutsideTheList)
{
    TrunkPrefixCountry().DialPrefix = "9,";
    // The list holds one location, so these are below it, just past its end and well past it.
    for (const qint32 index : {-1, 1, 7}) {
        // An empty number gives an empty string whatever the index; the bounds error needs a
        // number to dial.
        EXPECT_EQ(Globals::ParsePrefix("", index), "") << index;
        try {
            Globals::ParsePrefix("555", index);
            ADD_FAILURE() << "no error for index " << index;
        } catch (const ErrorException& error) {
            EXPECT_EQ(error.Message, "Out of bounds");
            EXPECT_EQ(error.History(), "Error occurred on: Globals.ParsePrefix\n");
        }
    }
}

TEST_F(DialRules, ReadsOnlyTheLocationItIsGiven)
{
    TrunkPrefixCountry();
    auto other = std::make_shared<Location>();
    other->LocalAddPrefix = "8";
    other->AddLocalPrefix = true;
    // Becomes index 1. Its flag and its trunk prefix 8 must not reach index 0, where 777 stays as
    // it is.
    Preferences::Locations.append(other);
    EXPECT_EQ(Globals::ParsePrefix("777", 1), "8777");
    EXPECT_EQ(Globals::ParsePrefix("777", 0), "777");
}

} // namespace

// Cleaning happens with or without the rules: blanks, brackets and hyphens go, the + stays. The
// prefix is then added unless noDialRules is set. A number that cleans to nothing gets no prefix
// either.
TEST_F(DialRules, DialRoadCleansThenAppliesTheCurrentLocationUnlessAskedNotTo)
{
    Location& l = TrunkPrefixCountry();
    l.DialPrefix = "9,";
    const struct {
        QString number;
        bool noDialRules;
        QString dialString;
    } cases[] = {
        {"+99 (123) 555-01", false, "9,+9912355501"},
        {"+99 (123) 555-01", true, "+9912355501"},
        {"--", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Globals::DialStringOf(c.number, c.noDialRules), c.dialString)
            << qPrintable(c.number) << " " << c.noDialRules;
}
