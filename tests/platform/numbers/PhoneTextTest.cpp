#include "platform/numbers/PhoneText.h"
#include "support/VisualOrder.h"

#include <gtest/gtest.h>

namespace {

QString Text(const char32_t* text) { return QString::fromUcs4(text); }

TEST(PhoneText, DigitsOfEveryScriptBecomeAsciiDigits)
{
    struct Case {
        const char* what;
        const char32_t* text;
        const char* ascii;
    };
    const Case cases[] = {
        {"full-width, as Japanese input writes them", U"03-5555-\uFF10\uFF13\uFF10\uFF13",
         "03-5555-0303"},
        {"Arabic-Indic", U"+\u0662\u0660 \u0661\u0660\u0660", "+20 100"},
        {"Persian", U"\u06F0\u06F9\u06F1\u06F2", "0912"},
        {"Devanagari and Thai", U"\u0969\u096A-\u0E51\u0E52", "34-12"},
        {"outside the basic plane (Adlam, mathematical bold)", U"\U0001E951\U0001D7D0", "12"},
        {"full-width plus, star and hash", U"\uFF0B49 \uFF0A31\uFF03", "+49 *31#"},
        {"superscript, subscript and circled digits", U"5\u00B2\u2080\u2460\u24EA", "52010"},
        // Numerals that are not one digit in another form are no digits to dial.
        {"Roman numerals, fractions, circled numbers above 9", U"\u2163\u00BD\u2469\u2776", nullptr},
        {"full-width letters stay letters", U"\uFF21\uFF42", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = Text(c.text);
        const QString expected = c.ascii ? QString::fromLatin1(c.ascii) : text;
        EXPECT_EQ(PhoneText::WithAsciiDigits(text), expected);
        EXPECT_EQ(PhoneText::Read(text), expected);
    }
}

// A number needs a digit, and a numeral that is no digit spoils the whole number.
TEST(PhoneText, RefusalOfTextThatIsNoNumber)
{
    struct Case {
        const char32_t* text;
        PhoneText::Refusal refusal;
    };
    const Case cases[] = {
        {U"555 0100", PhoneText::Refusal::None},
        {U"\u0665\u0665\u0665", PhoneText::Refusal::None},
        {U"Tel: \u00B9", PhoneText::Refusal::None},
        {U"", PhoneText::Refusal::NoDigit},
        {U"hello", PhoneText::Refusal::NoDigit},
        {U"\u200B", PhoneText::Refusal::NoDigit},
        {U"*#ABCD", PhoneText::Refusal::NoDigit},
        {U"555 0100\u00BD", PhoneText::Refusal::OtherNumeral},
        {U"\u2160\u2161", PhoneText::Refusal::OtherNumeral},
    };
    for (const Case& c : cases) {
        const QString text = Text(c.text);
        EXPECT_EQ(PhoneText::RefusalOf(text), c.refusal) << text.toStdString();
    }
}

TEST(PhoneText, DirectionMarksAreDropped)
{
    const QString marks =
        Text(U"\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069");
    const QString number = Text(U"\u202E1-900-555-0100");
    EXPECT_EQ(PhoneText::WithoutDirectionMarks(number), "1-900-555-0100");
    EXPECT_EQ(PhoneText::WithoutDirectionMarks("1" + marks + "2"), "12");
    EXPECT_EQ(PhoneText::Read(Text(U"\u2067\uFF11\u200F2\u2069")), "12");
    // Joiners and other format characters set no direction and are none of these.
    EXPECT_EQ(PhoneText::WithoutDirectionMarks(Text(U"1\u200D\u00AD2")), Text(U"1\u200D\u00AD2"));
    // Reading a number drops them too: they are invisible, and no telephone dials them.
    EXPECT_EQ(PhoneText::Read(Text(U"1\u200B\u200D\u00AD\u2060\uFEFF2")), "12");
}

// A number written with blanks between groups of Arabic-Indic digits shows its groups in
// reverse order even in a left-to-right paragraph, and any number turns around in a
// right-to-left one; shown left to right, each shows in the order it is dialled.
TEST(PhoneText, ShownLeftToRightInAnyParagraph)
{
    const QString numbers[] = {
        "+1 (555) 010-0100",
        Text(U"+\u0662\u0660 \u0661\u0660\u0660 \u0665\u0665\u0665 \u0660\u0664\u0660\u0662"),
        "9,*31#0301234"};
    ASSERT_NE(VisualOrder(numbers[1], Qt::LeftToRight), numbers[1]) << "the fault guarded against";
    ASSERT_NE(VisualOrder(numbers[0], Qt::RightToLeft), numbers[0]) << "the fault guarded against";
    for (const QString& number : numbers) {
        SCOPED_TRACE(number.toStdString());
        const QString shown = PhoneText::ShownLeftToRight(number);
        EXPECT_EQ(PhoneText::WithoutDirectionMarks(shown), number);
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            EXPECT_EQ(VisualOrder(shown, direction), number);
            // Beside a name in a right-to-left script, as a menu or status line shows it.
            const QString named = Text(U"\u0623\u062D\u0645\u062F: ") + shown;
            EXPECT_TRUE(VisualOrder(named, direction).contains(number));
        }
    }
    EXPECT_EQ(PhoneText::ShownLeftToRight(""), "");
}

// An extension written as a word of a right-to-left script: the number shows left to right
// and the word reads as written, right to left, never turned around.
TEST(PhoneText, AWordOfARightToLeftScriptInANumberKeepsItsDirection)
{
    const QString hebrew = Text(U"שלוחה");
    const QString arabic = Text(U"رقم داخلي");
    const struct {
        QString number;
        QString shown; // from left to right
    } cases[] = {
        {"+972 3-555-1234 " + hebrew + " 12", "+972 3-555-1234 " + Text(U"החולש") + " 12"},
        {"+20 2 5555 1234 " + arabic + " 34",
         "+20 2 5555 1234 " + Text(U"يلخاد مقر") + " 34"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        const QString shown = PhoneText::ShownLeftToRight(c.number);
        EXPECT_EQ(PhoneText::WithoutDirectionMarks(shown), c.number);
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
            EXPECT_EQ(VisualOrder(shown, direction), c.shown);
    }
}

} // namespace
