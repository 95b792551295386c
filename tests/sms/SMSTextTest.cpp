/*
 * Checks the text work behind an SMS with tables of input and expected result: AIMURL::Make builds
 * the link from number and message, while GSMLength measures a text in units and in characters and
 * cuts it to a number of units.
 */
#include "sms/AIMURL.h"
#include "sms/GSMLength.h"

#include <gtest/gtest.h>

TEST(AIMURL, NumberAndMessageAreCodedAsTheChatClientReadsThem)
{
    // Number and message are coded differently: a space becomes %20 in the number and "+" in the
    // message. A real plus is %2B in both, so "1+1 = 2" gives "1%2B1+=+2".
    const struct {
        QString number, message;
        QByteArray url;
    } cases[] = {
        {"+12125550123", "Hi there & bye", "aim:goim?screenname=%2B12125550123&message=Hi+there+%26+bye"},
        {"(212) 555-0123", "Hi", "aim:goim?screenname=%28212%29%20555-0123&message=Hi"},
        {"", "Hi there", "aim:goim?screenname=&message=Hi+there"},
        {"5551234", "1+1 = 2", "aim:goim?screenname=5551234&message=1%2B1+=+2"},
        {"5551234", "+", "aim:goim?screenname=5551234&message=%2B"},
        {"5551234", "a&b=c?d", "aim:goim?screenname=5551234&message=a%26b=c?d"},
        {"5551234", "100% sure", "aim:goim?screenname=5551234&message=100%25+sure"},
        {"5551234", QString::fromUtf8("Zoë €5\nok"), "aim:goim?screenname=5551234&message=Zo%C3%AB+%E2%82%AC5%0Aok"},
        {"5551234", "", "aim:goim?screenname=5551234&message="},
        {"5551234", "a_b~c", "aim:goim?screenname=5551234&message=a%5Fb%7Ec"},
        {"5", "a<b>", "aim:goim?screenname=5&message=a<b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const QString url = AIMURL::Make(c.number, c.message);
        EXPECT_EQ(url.toUtf8(), c.url);
    }
}

TEST(GSMLength, ExtensionCharactersCountTwo)
{
    // The text of eight extension characters counts 8 * 2 = 16.
    const struct {
        QString text;
        qint32 length;
    } cases[] = {
        {"", 0},
        {"e", 1},
        {QString::fromUtf8("€"), 2},
        {"[", 2},
        {"|", 2},
        {"\f", 2},
        {"^{}\\[~]|", 16},
        {QString::fromUtf8("é Ñ\n@"), 5},
        {QString(160, u'a'), 160},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GSMLength::Of(c.text), c.length) << c.text.toStdString();
}

TEST(GSMLength, ACharacterOutsideTheSixteenBitRangeCountsOnce)
{
    // Half of a surrogate pair without its partner counts as one character and must not swallow
    // the "a" beside it.
    const QString lone(QChar(0xD83D));
    // "a😀[" has 1 + 1 + 2 = 4 units but 3 characters; the emoji takes two QChars and still counts
    // once in both.
    const struct {
        QString text;
        qint32 length;
        qint32 characters;
    } cases[] = {
        {QString::fromUtf8("😀"), 1, 1},
        {QString::fromUtf8("a😀["), 4, 3},
        {QString::fromUtf8("😀€𝄞"), 4, 3},
        {QString::fromUtf8("😀").repeated(160), 160, 160},
        {lone + "a", 2, 2},
        {"a" + lone, 2, 2},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(GSMLength::Of(c.text), c.length);
        EXPECT_EQ(GSMLength::Characters(c.text), c.characters);
    }
}

TEST(GSMLength, FittingStartStopsBeforeTheCharacterThatWouldOverflow)
{
    // "a[b" with 2 units: "a" takes one, "[" would make three, so the result is "a", and the "b"
    // that would still fit is not picked up. Zero or negative units give an empty text, and an
    // emoji is kept whole or left out.
    const struct {
        QString text;
        qint32 units;
        QString start;
    } cases[] = {
        {"abc", 2, "ab"},
        {"a[b", 2, "a"},
        {"[ab", 2, "["},
        {"abc", 10, "abc"},
        {"abc", 0, ""},
        {"abc", -3, ""},
        {QString::fromUtf8("a😀"), 1, "a"},
        {QString::fromUtf8("a😀"), 2, QString::fromUtf8("a😀")},
        {QString::fromUtf8("😀😀😀"), 2, QString::fromUtf8("😀😀")},
        {QString::fromUtf8("😀[b"), 2, QString::fromUtf8("😀")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GSMLength::FittingStart(c.text, c.units), c.start) << c.text.toStdString() << " " << c.units;
}
