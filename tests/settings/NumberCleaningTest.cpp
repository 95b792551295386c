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
        {true, "555-CAB", "555222"},
        {true, "0800 hello", "080043556"},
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

// Numbers as Japanese, Arabic and Indian users and their input methods write them, and with
// the direction marks that may come with them: each digit is read as its digit.
TEST_F(NumberCleaning, ReadsDigitsOfEveryScriptAndDropsDirectionMarks)
{
    struct Case {
        const char32_t* text;
        const char* cleaned;
    };
    const Case cases[] = {
        {U"03-5555-\uFF10\uFF13\uFF10\uFF13", "0355550303"},
        {U"\uFF10\uFF13\uFF0D\uFF15\uFF15\uFF15\uFF15", "035555"},
        {U"+20 100 \u0665\u0665\u0665 \u0660\u0664\u0660\u0663", "+201005550403"},
        {U"+\u0662\u0660 \u0661\u0660\u0660 \u0665\u0665\u0665 \u0660\u0664\u0660\u0662", "+201005550402"},
        {U"\u06F0\u06F9\u06F1\u06F2 \u0969\u096A\U0001D7D0", "0912342"},
        {U"\uFF0B\uFF14\uFF19 \uFF0A\uFF13\uFF11\uFF03", "+49*31#"},
        {U"\u202E1-900-555-0100\u202C", "19005550100"},
        {U"\u2067+\u0662\u0660\u200F\u2069", "+20"},
        // Superscript, subscript and circled digits are digits in another form.
        {U"5\u00B2\u2460", "521"},
    };
    for (bool talkingNumbers : {false, true}) {
        OnlyLocation().talkingNumbers = talkingNumbers;
        for (const Case& c : cases) {
            const QString text = QString::fromUcs4(c.text);
            EXPECT_EQ(Globals::CleanNumber(text), c.cleaned)
                << text.toStdString() << " talkingNumbers=" << talkingNumbers;
        }
    }
}

// Numbers as people, phones and web pages write them, read alike whether letters are
// dialled as keypad digits or not. An extension written as a word is dialled after a
// pause; a word that only holds such letters, or letters that spell the number, are no
// extension. Pause letters are pauses. Numerals that are no digits, and text without a
// digit, leave nothing to dial (the empty text): never a shorter number, never tone keys
// alone.
TEST_F(NumberCleaning, NumbersAsWrittenWithLettersOffAndOn)
{
    struct Case {
        const char* text;
        const char* talkingOff;
        const char* talkingOn;
    };
    const Case cases[] = {
        {"519 596 2364 ext.453", "5195962364,453", "5195962364,453"},
        {"555-0100 x12", "5550100,12", "5550100,12"},
        {"555-0100 x271", "5550100,271", "5550100,271"},
        {"555-0100x12", "5550100,12", "5550100,12"},
        {"555-0100 ext 12", "5550100,12", "5550100,12"},
        {"555-0100 EXT12", "5550100,12", "5550100,12"},
        {"555-0100 Extn. 7", "5550100,7", "5550100,7"},
        {"555-0100 extension 5", "5550100,5", "5550100,5"},
        {"555-0100, ext. 12", "5550100,12", "5550100,12"},
        {"555-0100,,x 12", "5550100,,12", "5550100,,12"},
        {"+49 30 1234 x 5 (home)", "+49301234,5", "+49301234,54663"},
        {"\uFF15\uFF15\uFF15 ext.\uFF11\uFF12", "555,12", "555,12"},
        // No extension: no digits on both sides, or a longer word.
        {"1-800-FLOWERS", "1800", "18003569377"},
        {"1-800-2WAY", "18002", "18002929"},
        {"555 next 12", "555,12", "555639812"},
        {"555 text 12", "555,12", "555839812"},
        {"x12", "12", "912"},
        // Extensions with other separators and blanks around the word.
        {"555-0100 Ext: 12", "5550100,12", "5550100,12"},
        {"(555) 0100 (ext. 12)", "5550100,12", "5550100,12"},
        {"555-0100 ext-12", "5550100,12", "5550100,12"},
        {"555\u00A00100\u00A0x\u00A012", "5550100,12", "5550100,12"},
        {"555 0100 ext.\u2009453", "5550100,453", "5550100,453"},
        {"555\u20090100\u2009ext.\u2009453", "5550100,453", "5550100,453"},
        {"555 0100 x\u200B12", "5550100,12", "5550100,12"},
        {"555 0100 EXT\u2011\u200D12", "5550100,12", "5550100,12"},
        {"555-0100 ext\u3000:12", "5550100,12", "5550100,12"},
        // A lone word after the last digit is no part of the number.
        {"555 x", "555", "555"},
        {"555-0100 ext", "5550100", "5550100"},
        {"555-0100 (Ext.) ", "5550100", "5550100"},
        {"555-0100 x\u200B", "5550100", "5550100"},
        // Pauses as phones write them, next to a digit.
        {"+1 800 555 0100pp1234#", "+18005550100,,1234#", "+18005550100,,1234#"},
        {"+1 800 555 0100PW1234", "+18005550100,,1234", "+18005550100,,1234"},
        {"555 0100w", "5550100,", "5550100,"},
        {"5pm", "5", "576"},
        {"1-800-PW", "1800", "180079"},
        // Numerals that are digits in another form, and those that are none.
        {"555 01\u2070\u2070", "5550100", "5550100"},
        {"555 01\u2080\u2080", "5550100", "5550100"},
        {"555 \u2460\u2461\u2462\u2463", "5551234", "5551234"},
        {"555 0100 \u24EA", "55501000", "55501000"},
        {"555 \u2160\u2161 0100", "", ""},
        {"555 0100\u00BD", "", ""},
        {"555 \u2469", "", ""},
        {"555 \u2776", "", ""},
        {"555 \u3007", "", ""},
        // No digit, nothing to dial: not even the tone keys A to D.
        {"call me later", "", ""},
        {"Dad", "", ""},
        {"ABCD", "", ""},
        {"*#,", "", ""},
        {"\u200B", "", ""},
        {"\uFF21\uFF22", "", ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        OnlyLocation().talkingNumbers = false;
        EXPECT_EQ(Globals::CleanNumber(text), c.talkingOff) << c.text;
        OnlyLocation().talkingNumbers = true;
        EXPECT_EQ(Globals::CleanNumber(text), c.talkingOn) << c.text << " talkingNumbers";
    }
}

// An extension as people write it in their own language: the word ends the number, and
// the extension is dialled after a pause, never run into the number; with nothing after
// the word, the number alone. Letters that no keypad has are such a word whether letters
// are dialled or not; Latin words only while they are not.
TEST_F(NumberCleaning, AWordInAnotherLanguageEndsTheNumber)
{
    struct Case {
        const char* text;
        const char* talkingOff;
        const char* talkingOn;
    };
    const Case cases[] = {
        {"+972 3-555-1234 שלוחה 12", "+97235551234,12", "+97235551234,12"},
        {"+972 3-555-1234 שלוחה", "+97235551234", "+97235551234"},
        {"+49 30 1234-0 Durchwahl 56", "+493012340,56", "+49301234038724924556"},
        {"+33 1 23 45 67 89 poste 12", "+33123456789,12", "+331234567897678312"},
        {"+39 06 1234 5678 interno 21", "+390612345678,21", "+390612345678468376621"},
        {"+55 11 5555 1234 ramal 8", "+551155551234,8", "+551155551234726258"},
        {"+31 20 555 1234 toestel 7", "+31205551234,7", "+3120555123486378357"},
        {"+7 495 555-12-34 доб. 123", "+74955551234,123", "+74955551234,123"},
        {"03-5555-1234 内線 45", "0355551234,45", "0355551234,45"},
        {"010-5555-1234 分机 67", "01055551234,67", "01055551234,67"},
        {"+20 2 5555 1234 داخلي ٣٤", "+20255551234,34", "+20255551234,34"},
        // A pause written beside the word is kept as the only one.
        {"+972 3-555-1234, שלוחה 12", "+97235551234,12", "+97235551234,12"},
        // A second word ends the extension; words after it are left out with their digits.
        {"03-5555-1234 内線 45 または 46", "0355551234,45", "0355551234,45"},
        {"+49 30 1234 Durchwahl 56 oder 57", "+49301234,56", "+4930123438724924556633757"},
        // Tone keys alone are no word that ends the number; labels before it are no end.
        {"555-cab", "555cab", "555222"},
        {"Tel. 555 1234", "5551234", "8355551234"},
        {"טלפון 555 1234", "5551234", "5551234"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        OnlyLocation().talkingNumbers = false;
        EXPECT_EQ(Globals::CleanNumber(text), c.talkingOff) << c.text;
        OnlyLocation().talkingNumbers = true;
        EXPECT_EQ(Globals::CleanNumber(text), c.talkingOn) << c.text << " talkingNumbers";
    }
}

TEST(DialCharacters, KeepsOnlyWhatADialCommandMayHold)
{
    struct Case {
        const char32_t* text;
        const char* kept;
    };
    const Case cases[] = {
        {U"9,", "9,"},
        {U"*31#&!+0123456789abcdABCD", "*31#&!+0123456789abcdABCD"},
        {U"9;AT&F ATH", "9A&A"},
        {U"9\rATZ\r", "9A"},
        {U"\uFF19\uFF0C\u0663", "93"},
        {U"\u202E9,", "9,"},
        {U"9p\u200B\u00B9", "9,1"},
        {U"", ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUcs4(c.text);
        EXPECT_EQ(Globals::DialCharacters(text), c.kept) << text.toStdString();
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
