/*
 * Checks Globals::URLencode and Globals::URLdecode against tables of text and coded form, then
 * runs one after the other over a long string to show that decoding gives the text back.
 */
#include "shell/URLCoding.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

struct Coding {
    QString text;
    QString coded;
};

TEST(URLCoding, EncodeKeepsPlusToQuestionMarkAndLettersOnly)
{
    // Letters and the characters from "+" to "?" stay; "*" and "@", just outside that range, are
    // escaped. Other characters become one escape for each UTF-8 byte, so "é" gives %C3%A9.
    const QList<Coding> cases = {
        {"", ""},
        {"555-12-34", "555-12-34"},
        {"Main Office (work)", "Main%20Office%20%28work%29"},
        {"a&b%c_d~e", "a%26b%25c%5Fd%7Ee"},
        {"=?/:+,.;<>", "=?/:+,.;<>"},
        // the edges of the kept ranges
        {"*+?@AZ[`az{", "%2A+?%40AZ%5B%60az%7B"},
        {"\t\n\x7f", "%09%0A%7F"},
        {QString::fromUtf8("é"), "%C3%A9"},
        {QString::fromUtf8("☎ 1"), "%E2%98%8E%201"},
        {QString::fromUtf8("😀"), "%F0%9F%98%80"},
    };
    for (const Coding& c : cases)
        EXPECT_EQ(Globals::URLencode(c.text), c.coded) << c.text.toStdString();
}

TEST(URLCoding, DecodeReadsEscapesAndLeavesTheRest)
{
    // In "%%41" the first "%" has no two digits after it and stays, then %41 is read as "A". A "+"
    // stays a plus and does not become a space.
    const QList<Coding> cases = {
        {"Ab", "%41%62"},
        {QString::fromUtf8("é"), "%c3%a9"},
        {"1+1", "1+1"},
        {"+", "%2B"},
        {"a&b=c", "a%26b%3Dc"},
        {QString::fromUtf8("é x"), QString::fromUtf8("é%20x")},
        // a "%" without two hexadecimal digits after it stands for itself
        {"100%", "100%"},
        {"%4", "%4"},
        {"%G1x", "%G1x"},
        {"%A", "%%41"},
        {"%%", "%25%"},
        // bytes that are not UTF-8 become the replacement character, nothing is dropped
        {QString(QChar::ReplacementCharacter) + "1", "%FF1"},
    };
    for (const Coding& c : cases)
        EXPECT_EQ(Globals::URLdecode(c.coded), c.text) << c.coded.toStdString();
}

TEST(URLCoding, DecodeUndoesEncodeForEveryCharacter)
{
    QString all;
    // Covers the characters of one and two UTF-8 bytes, without the null character; the text added
    // below brings longer ones.
    for (char16_t code = 1; code < 0x800; ++code)
        all += QChar(code);
    all += QString::fromUtf8("李小龍 ☎ 😀 Алёна");
    const QString coded = Globals::URLencode(all);
    for (const QChar c : coded)
        ASSERT_LT(c.unicode(), 0x80) << "coded text must be plain ASCII";
    EXPECT_FALSE(coded.contains(u'&'));
    EXPECT_EQ(Globals::URLdecode(coded), all);
}

} // namespace
