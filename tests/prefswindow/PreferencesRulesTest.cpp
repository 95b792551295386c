/*
 * Checks the rules behind the preferences window without opening it: country row tags and their
 * matching, the status texts of the update check, and the sample dial string. The functions get
 * their input as arguments, except the sample, which reads the stored locations. That test
 * therefore resets the settings before and after itself.
 */
#include "prefswindow/PreferencesRules.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "support/QtPrinters.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Rows 2, 3, 4, 5 of a country pop-up.
const QStringList kTags = {"33\t00\t0", "1\t011\t1", "44\t00\t0", "33\t00\t0"};

// The last member is the expected pop-up row; 0 stands for "Custom", the result when no country
// matches.
struct MatchCase {
    const char* what;
    QString code, intl, national;
    qint32 row;
};

} // namespace

TEST(PreferencesRules, RowTagsTrimTheValuesButNotTheName)
{
    EXPECT_EQ(PreferencesRules::CountryRowTag({" France ", " 33 ", "00 ", " 0"}), "33\t00\t0");
    // An empty last value still leaves its tab, so the tag keeps three fields.
    EXPECT_EQ(PreferencesRules::CountryRowTag({"Italy", "39", "00", ""}), "39\t00\t");
    // Fields are counted from 1. Asking for one that is empty or not there gives an empty string.
    EXPECT_EQ(PreferencesRules::TagField("39\t00\t", 3), "");
    EXPECT_EQ(PreferencesRules::TagField("39", 2), "");
}

TEST(PreferencesRules, CountryMatching)
{
    // Row numbers are the position in kTags plus 2: the tag for 44 is at position 2 and gives row
    // 4. The values 33, 00, 0 stand at positions 0 and 3, and the upper one wins with row 2.
    const MatchCase cases[] = {
        {"equal values", "44", "00", "0", 4},
        {"two equal rows: the upper one", "33", "00", "0", 2},
        {"letter case is ignored", "1", "011", "1", 3},
        {"a tone letter in either case", "a", "00", "0", 0},
        {"one value differs", "44", "00", "9", 0},
        {"blanks around a field text", " 44", "00", "0", 0},
        {"empty national prefix against a row that has one", "44", "00", "", 0},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(PreferencesRules::MatchingCountryRow(kTags, c.code, c.intl, c.national), c.row) << c.what;
    // Here the stored value is the upper-case one, so case is ignored on both sides.
    EXPECT_EQ(PreferencesRules::MatchingCountryRow({"1\tA\t"}, "1", "a", ""), 2);
    EXPECT_EQ(PreferencesRules::MatchingCountryRow({}, "44", "00", "0"), 0) << "only Custom";
}


TEST(PreferencesRules, UpdateCheckStatusPerCode)
{
    const std::pair<qint32, const char*> cases[] = {
        {-2, "Status: no internet connection available."},
        {-1, "Status: error during connection."},
        {0, "Status: your software is up to date."},
        {1, "Status: version file error."},
        {100, "Status: network transport error."},
        {103, "Status: host address not found."},
        {404, "Status: unknown error. (404)"},
        {-7, "Status: unknown error. (-7)"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(PreferencesRules::UpdateCheckStatus(code), text) << code;
}

TEST(PreferencesRules, LastRunStatus)
{
    QDateTime never;
    // Zero seconds is the stored form of a check that has not run yet.
    Preferences::SetTotalSeconds(never, 0);
    const QDateTime when(QDate(2009, 3, 14), QTime(14, 5), QTimeZone::systemTimeZone());
    EXPECT_EQ(PreferencesRules::LastRunStatus(never, when), "Status: never run.");
    const QLocale locale;
    const QString lastRun = "Status: version checking was last run at "
                            + locale.toString(QTime(14, 5), QLocale::ShortFormat) + " on "
                            + locale.toString(QDate(2009, 3, 14), QLocale::ShortFormat);
    // The second argument is the present time, passed in so that the result does not depend on the
    // clock.
    EXPECT_EQ(PreferencesRules::LastRunStatus(when, when.addDays(2)), lastRun);
    EXPECT_EQ(PreferencesRules::LastRunStatus(when, when), lastRun) << "a check that just ended";
    // A stamp left by a clock that was ahead is not a run the user can be shown.
    EXPECT_EQ(PreferencesRules::LastRunStatus(when, when.addSecs(-3 * 86400)), "Status: never run.");
    EXPECT_EQ(PreferencesRules::LastRunStatus(when, when.addYears(-1)), "Status: never run.");
}

TEST(PreferencesRules, SampleUsesTheEditedRulesAndTheCurrentLetterSetting)
{
    ResetSettings();
    Location& current = OnlyLocation();
    // Appended after the single location left by the reset, so it has index 1 while the first one
    // stays current.
    auto edited = std::make_shared<Location>();
    edited->IntlCode = "39";
    edited->IntlChangePrefix = "00";
    edited->LocalAddPrefix = "0";
    edited->Deprefix = true;
    edited->LocalCodes = {"02"};
    edited->StripLocalCode = true;
    edited->DialPrefix = "9&";
    Preferences::Locations.append(edited);

    struct Case {
        bool currentTalking;
        const char* number;
        const char* sample;
    };
    // In +39 02 1234567 the own country code and the stripped area code 02 both go, which leaves
    // 9& and 1234567. For +1 the plus becomes 00. Without a plus, 02-1234 keeps its 02.
    const Case cases[] = {
        {false, "+39 02 1234567", "9&1234567"},
        {false, "+1 (555) 123-4567", "9&0015551234567"},
        {false, "02-1234", "9&021234"},
        {false, "1-800-GO-DEPOT", "9&1800"},
        {true, "1-800-GO-DEPOT", "9&18004633768"},
        {false, "", ""},
        {false, "---", ""},
    };
    for (const Case& c : cases) {
        // The two locations get opposite letter settings, so the result shows which one counts.
        // With letters on for the current location, GO-DEPOT becomes 4633768.
        current.talkingNumbers = c.currentTalking;
        edited->talkingNumbers = !c.currentTalking;
        EXPECT_EQ(PreferencesRules::SampleDialString(c.number, 1), c.sample) << c.number;
    }
    ResetSettings();
}
