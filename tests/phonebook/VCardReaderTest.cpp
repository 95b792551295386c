#include "platform/VCardReader.h"

#include <gtest/gtest.h>

namespace {

struct ReadCase {
    const char* what;
    QByteArray data;
    qsizetype cards;
    // Fields of the first card.
    QString last, first, middle, company;
    QStringList phones; // "label=value"
};

QStringList Phones(const VCardReader::Card& card)
{
    QStringList out;
    for (const auto& phone : card.phones)
        out.append(phone.label + u'=' + phone.value);
    return out;
}

class VCardRead : public ::testing::TestWithParam<ReadCase> {};

} // namespace

TEST_P(VCardRead, ReadsWhatCanBeRead)
{
    const ReadCase& c = GetParam();
    const QList<VCardReader::Card> cards = VCardReader::Read(c.data);
    ASSERT_EQ(cards.size(), c.cards) << c.what;
    if (cards.isEmpty())
        return;
    const VCardReader::Card& card = cards.first();
    EXPECT_EQ(card.lastName, c.last) << c.what;
    EXPECT_EQ(card.firstName, c.first) << c.what;
    EXPECT_EQ(card.middleName, c.middle) << c.what;
    EXPECT_EQ(card.company, c.company) << c.what;
    EXPECT_EQ(Phones(card), c.phones) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, VCardRead,
    ::testing::Values(
        ReadCase{"vCard 3.0 with CRLF",
                 "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Public;Jane;Q;;\r\nORG:Acme;Sales\r\n"
                 "TEL;TYPE=WORK,VOICE:555 1\r\nTEL;TYPE=CELL:555 2\r\nEND:VCARD\r\n",
                 1, "Public", "Jane", "Q", "Acme", {"work=555 1", "mobile=555 2"}},
        ReadCase{"LF only, lower-case names, vCard 2.1 bare types",
                 "begin:vcard\nversion:2.1\nn:Doe;John\ntel;home;fax:1\ntel;pref;voice:2\nend:vcard\n", 1,
                 "Doe", "John", "", "", {"home fax=1", "other=2"}},
        ReadCase{"CR only", "BEGIN:VCARD\rN:Roe;Ann\rTEL;TYPE=main:3\rEND:VCARD\r", 1, "Roe", "Ann", "", "",
                 {"main=3"}},
        ReadCase{"folded lines (blank and tab)",
                 "BEGIN:VCARD\nN:Long\n name;Fir\n\tst\nTEL;TYPE=HOME:55\n 5\nEND:VCARD\n", 1, "Longname", "First",
                 "", "", {"home=555"}},
        ReadCase{"escaped semicolons and commas stay in their part",
                 "BEGIN:VCARD\nN:Smith\\; Jr.;Al\\,Bo;;;\nORG:A\\;B\\, Inc.;Dept\nEND:VCARD\n", 1, "Smith; Jr.",
                 "Al,Bo", "", "A;B, Inc.", {}},
        ReadCase{"quoted-printable with soft line break and charset",
                 "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCl=\nler;J=C3=B6rg\n"
                 "TEL;CELL:1\nEND:VCARD\n",
                 1, QString::fromUtf8("Müller"), QString::fromUtf8("Jörg"), "", "", {"mobile=1"}},
        ReadCase{"Latin-1 bytes that are not UTF-8", "BEGIN:VCARD\nN:M\xfcller;Ren\xe9\nEND:VCARD\n", 1,
                 QString::fromUtf8("Müller"), QString::fromUtf8("René"), "", "", {}},
        ReadCase{"missing END keeps the card and the next one",
                 "BEGIN:VCARD\nN:One;A\nTEL:1\nBEGIN:VCARD\nN:Two;B\nEND:VCARD\n", 2, "One", "A", "", "",
                 {"other=1"}},
        ReadCase{"missing END at the end of the text", "BEGIN:VCARD\nN:Last;First\nTEL;TYPE=work:9", 1, "Last",
                 "First", "", "", {"work=9"}},
        ReadCase{"garbage lines and lines outside cards are skipped",
                 "junk\n:novalue\nN:Outside\nBEGIN:VCARD\n\x01\x02garbage\nN:In;Side\n;;;\nTEL;TYPE=\"home\":7\n"
                 "END:VCARD\ntrailing",
                 1, "In", "Side", "", "", {"home=7"}},
        ReadCase{"vCard 4.0 tel URI and apple labels",
                 "BEGIN:VCARD\nVERSION:4.0\nN:Lee;Kim;;;\nTEL;VALUE=uri;TYPE=cell:tel:+1-555-0100\n"
                 "item1.TEL:444\nitem1.X-ABLabel:_$!<HomeFAX>!$_\nitem2.TEL:333\nitem2.X-ABLabel:boat\nEND:VCARD\n",
                 1, "Lee", "Kim", "", "", {"mobile=+1-555-0100", "home fax=444", "boat=333"}},
        ReadCase{"binary photo is skipped",
                 "BEGIN:VCARD\nN:P;Q\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\n AAAA\nTEL:1\nEND:VCARD\n", 1, "P", "Q", "",
                 "", {"other=1"}},
        ReadCase{"no card at all", "hello\nworld\n", 0, "", "", "", "", {}},
        ReadCase{"empty input", "", 0, "", "", "", "", {}}));

TEST(VCardReaderLabels, TypesGiveTheAddressBookLabels)
{
    const QList<std::pair<QStringList, QString>> cases = {
        {{"home"}, "home"},          {{"WORK", "voice"}, "work"}, {{"cell"}, "mobile"},
        {{"cell", "home"}, "mobile"}, {{"main"}, "main"},         {{"fax"}, "fax"},
        {{"fax", "work"}, "work fax"}, {{"pager"}, "pager"},      {{"iphone", "cell"}, "iPhone"},
        {{}, "other"},               {{"voice", "pref"}, "other"},
    };
    for (const auto& [types, label] : cases)
        EXPECT_EQ(VCardReader::LabelForTypes(types), label) << types.join(u',').toStdString();
}

TEST(VCardReaderFields, KindsFlagsMembersAndCategories)
{
    const QList<VCardReader::Card> cards = VCardReader::Read(
        "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Friends\nUID:urn:uuid:g1\nMEMBER:urn:uuid:a\nMEMBER:b\nEND:VCARD\n"
        "BEGIN:VCARD\nVERSION:3.0\nX-ADDRESSBOOKSERVER-KIND:group\nFN:Old\nX-ADDRESSBOOKSERVER-MEMBER:urn:uuid:c\n"
        "END:VCARD\n"
        "BEGIN:VCARD\nUID:a\nORG:Acme\nX-ABShowAs:COMPANY\nCATEGORIES:Work, Golf\\,Club\nCATEGORIES:Work\n"
        "X-TELVANTA-ME:1\nEND:VCARD\n"
        "BEGIN:VCARD\nKIND:org\nFN:Shop\nX-TELVANTA-ME:false\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 4);
    EXPECT_TRUE(cards[0].isGroup);
    EXPECT_EQ(cards[0].formattedName, "Friends");
    EXPECT_EQ(cards[0].uid, "g1");
    EXPECT_EQ(cards[0].members, QStringList({"a", "b"}));
    EXPECT_TRUE(cards[1].isGroup);
    EXPECT_EQ(cards[1].members, QStringList({"c"}));
    EXPECT_FALSE(cards[2].isGroup);
    EXPECT_TRUE(cards[2].isCompany);
    EXPECT_TRUE(cards[2].isMe);
    EXPECT_EQ(cards[2].categories, QStringList({"Work", "Golf,Club"}));
    EXPECT_TRUE(cards[3].isCompany);
    EXPECT_FALSE(cards[3].isMe);
}

TEST(VCardReaderLargeInput, LongFoldsAndSoftBreaksAreJoinedWhole)
{
    QByteArray folded = "BEGIN:VCARD\nN:";
    for (int i = 0; i < 200000; ++i)
        folded += "x\n ";
    folded += "y;First\nTEL:1\nEND:VCARD\n";
    QByteArray softBreaks = "BEGIN:VCARD\nVERSION:2.1\nN;ENCODING=QUOTED-PRINTABLE:";
    for (int i = 0; i < 100000; ++i)
        softBreaks += "=41=\n";
    softBreaks += "B\nTEL:2\nEND:VCARD\n";
    const QByteArray emptyLines = QByteArray(1000000, '\n') + "BEGIN:VCARD\nN:After;Empty\nTEL:3\nEND:VCARD\n";

    const QList<VCardReader::Card> cards = VCardReader::Read(folded + softBreaks + emptyLines);
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0].lastName, QString(200000, u'x') + u'y');
    EXPECT_EQ(cards[0].firstName, "First");
    EXPECT_EQ(cards[1].lastName, QString(100000, u'A') + u'B');
    EXPECT_EQ(Phones(cards[1]), QStringList({"other=2"}));
    EXPECT_EQ(cards[2].lastName, "After");
}

TEST(VCardReaderLargeInput, OnlyTheTextBeforeTheColonMakesASoftBreak)
{
    const QList<VCardReader::Card> cards = VCardReader::Read(
        "BEGIN:VCARD\nN:Plain=\nNOTE:ENCODING=QUOTED-PRINTABLE=\nTEL:1\nX-A:b\n ENCODING=QUOTED-PRINTABLE=\n"
        "TEL;TYPE=HOME:2\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].lastName, "Plain=");
    EXPECT_EQ(Phones(cards[0]), QStringList({"other=1", "home=2"})) << "a value ending in = joins nothing";
}

TEST(VCardReaderLargeInput, AnOverlongLineIsSkippedAndTheCardKept)
{
    QByteArray note = "NOTE:" + QByteArray(3 * 1024 * 1024, 'n') + "\n";
    QByteArray foldedNote = "NOTE:";
    for (int i = 0; i < 300000; ++i)
        foldedNote += "nnnnnnnn\n ";
    foldedNote += "end\n";
    const QList<VCardReader::Card> cards = VCardReader::Read("BEGIN:VCARD\nN:Kept;Card\n" + note + foldedNote
                                                             + "TEL:1\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].lastName, "Kept");
    EXPECT_EQ(Phones(cards[0]), QStringList({"other=1"}));
}

TEST(VCardReaderLargeInput, ManyCategoriesOnOneLineEachOnceInOrder)
{
    QByteArray line = "CATEGORIES:";
    QStringList expected;
    for (int i = 0; i < 100000; ++i) {
        line += "c" + QByteArray::number(i % 50000) + ",";
        if (i < 50000)
            expected.append(u'c' + QString::number(i));
    }
    const QList<VCardReader::Card> cards = VCardReader::Read("BEGIN:VCARD\nN:Many\n" + line + "\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].categories, expected);
}
