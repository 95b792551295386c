#include "settings/NumberCleaning.h"
#include "settings/SettingsState.h"
#include "shell/ErrorException.h"

#include <gtest/gtest.h>

namespace {

class NumberCleaning : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }
};

TEST_F(NumberCleaning, KeepsDialableCharacters)
{
    struct Case {
        bool talkingNumbers;
        QString text;
        QString cleaned;
    };
    const Case cases[] = {
        {false, "", ""},
        {true, "", ""},
        {false, "+99 (123) 555-0100", "+991235550100"},
        {false, "555-cab", "555cab"},
        {false, "0800 HELLO", "0800"},
        {false, "12,34!#*&", "12,34!#*&"},
        {false, "555-0100 x12", "555010012"},
        {true, "555-CAB", "555222"},
        {true, "0800 hello", "080043556"},
        {true, "555-0100 x12", "5550100912"},
        {false, "+1+2", "+1+2"},
        {true, "+1+2", "+1+2"},
        {true, "12,34!#*&", "12,34!#*&"},
        // Letters beyond ASCII are no keypad letters, whatever their case folding.
        {true, QString::fromUtf8("5\u00e9\u017f\u212a5"), "55"},
        {false, QString::fromUtf8("\u00e4\u00c4\t\n.5/"), "5"},
    };
    for (const Case& c : cases) {
        OnlyLocation().talkingNumbers = c.talkingNumbers;
        EXPECT_EQ(Globals::CleanNumber(c.text), c.cleaned)
            << qPrintable(c.text) << " talkingNumbers=" << c.talkingNumbers;
    }
}

TEST_F(NumberCleaning, FollowsTheCurrentLocationOnly)
{
    Preferences::Locations = {std::make_shared<Location>(), std::make_shared<Location>()};
    Preferences::Locations[1]->talkingNumbers = true;
    Preferences::cl = 1;
    EXPECT_EQ(Globals::CleanNumber("1-800-FLOWERS"), "18003569377");
    Preferences::cl = 0;
    EXPECT_EQ(Globals::CleanNumber("1-800-FLOWERS"), "1800");
}

TEST_F(NumberCleaning, EmptyTextNeedsNoLocationButOtherTextDoes)
{
    EXPECT_EQ(Globals::CleanNumber(""), "");
    try {
        Globals::CleanNumber("555");
        FAIL() << "no error without a current location";
    } catch (const ErrorException& error) {
        EXPECT_EQ(error.Message, "Out of bounds");
        EXPECT_EQ(error.History(), "Error occurred on: Globals.CleanNumber\n");
    }
    OnlyLocation();
    Preferences::cl = 1;
    EXPECT_THROW(Globals::CleanNumber("555"), ErrorException);
}

TEST(Letter2Number, KeypadOfE161)
{
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QString digits = "22233344455566677778889999";
    for (qsizetype i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(Globals::Letter2Number(letters.mid(i, 1)), digits.mid(i, 1));
        EXPECT_EQ(Globals::Letter2Number(letters.mid(i, 1).toLower()), digits.mid(i, 1));
    }
    for (const QString& other : {QString("1"), QString(""), QString("AB"), QString(" A"),
                                 QString("#"), QString::fromUtf8("\u00e9")}) {
        EXPECT_EQ(Globals::Letter2Number(other), "") << qPrintable(other);
    }
}

} // namespace
