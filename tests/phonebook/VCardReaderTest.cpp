/*
 * Checks how vCard bytes become cards, both when Read gets the whole text and when a reader gets
 * it in pieces through Add and ends it with Finish. A table of small texts covers line ends,
 * folds, escapes, encodings and damaged input, and the later tests cover labels, card kinds, very
 * long lines and cuts at arbitrary places. Phones and Fields flatten cards into strings, so one
 * comparison covers many fields and a failure prints them. Each run in pieces takes a new reader
 * and adds the text in order, and HeldNothing is asked only after Finish.
 */
#include "platform/addressbook/VCardReader.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// One row of the table below. The names and phones describe the first card only, so a row that
// expects two cards says nothing more about the second, and a row that expects none leaves them
// empty.
struct ReadCase {
    const char* what;
    QByteArray data;
    qsizetype cards;
    // Fields of the first card.
    QString last, first, middle, company;
    // In the order of the TEL lines, with the label the reader derived rather than the types as
    // written: "TEL;TYPE=CELL:555 2" is "mobile=555 2".
    QStringList phones; // "label=value"
};

// Joins each phone's label and value with "=", keeping the card's order, so a changed label, value
// or order each fails the comparison.
QStringList Phones(const VCardReader::Card& card)
{
    QStringList out;
    for (const auto& phone : card.phones)
        out.append(phone.label + u'=' + phone.value);
    return out;
}

// Needs no state of its own; it ties the rows to the test body, and its name must be the same in
// TEST_P and in the instantiation.
class VCardRead : public ::testing::TestWithParam<ReadCase> {};

} // namespace

TEST_P(VCardRead, ReadsWhatCanBeRead)
{
    const ReadCase& c = GetParam();
    const QList<VCardReader::Card> cards = VCardReader::Read(c.data);
    // Stops this row on a wrong count, because the checks below describe a first card that may
    // then be missing or be another one.
    ASSERT_EQ(cards.size(), c.cards) << c.what;
    // Rows that expect no card end here, since first() must not be called on an empty list.
    if (cards.isEmpty())
        return;
    const VCardReader::Card& card = cards.first();
    EXPECT_EQ(card.lastName, c.last) << c.what;
    EXPECT_EQ(card.firstName, c.first) << c.what;
    EXPECT_EQ(card.middleName, c.middle) << c.what;
    EXPECT_EQ(card.company, c.company) << c.what;
    EXPECT_EQ(Phones(card), c.phones) << c.what;
}

// GoogleTest numbers the rows from 0, so a failure is told apart by its "what" text. Some results
// worth tracing: "tel;home;fax" gives "home fax", while "pref" and "voice" alone give "other"; ORG
// keeps only its first part, so "Acme;Sales" is "Acme"; an escaped semicolon does not end a part;
// a label such as _$!<HomeFAX>!$_ becomes "home fax", and "boat" stays as written. A BEGIN inside
// an open card closes that card and starts the next.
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

// Types combine by rank, not by order: "cell" beats "home", "iphone" beats "cell", and "fax" joins
// with "work" to "work fax". "voice" and "pref" add nothing, so a phone with only these, or with
// no type, is "other". Upper case counts the same.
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
    // Four cards: a group by KIND, a group by the older X-ADDRESSBOOKSERVER properties, a company
    // that is also the user's own card, and an organization whose "me" mark is false.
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
    // The "urn:uuid:" prefix is dropped from UIDs and members alike, so the member "urn:uuid:a"
    // can be matched with the card whose line is "UID:a".
    EXPECT_EQ(cards[0].uid, "g1");
    EXPECT_EQ(cards[0].members, QStringList({"a", "b"}));
    EXPECT_TRUE(cards[1].isGroup);
    EXPECT_EQ(cards[1].members, QStringList({"c"}));
    EXPECT_FALSE(cards[2].isGroup);
    EXPECT_TRUE(cards[2].isCompany);
    EXPECT_TRUE(cards[2].isMe);
    // The line splits at the bare comma only, blanks around a name go, and the second CATEGORIES
    // line adds to the first: "Work" is already there and is not repeated.
    EXPECT_EQ(cards[2].categories, QStringList({"Work", "Golf,Club"}));
    EXPECT_TRUE(cards[3].isCompany);
    // The property's value counts, not just its presence.
    EXPECT_FALSE(cards[3].isMe);
}

TEST(VCardReaderLargeInput, LongFoldsAndSoftBreaksAreJoinedWhole)
{
    QByteArray folded = "BEGIN:VCARD\nN:";
    // Each turn adds one letter and one fold; the line end and the blank after it vanish, so
    // 200,000 turns leave 200,000 letters. Short pieces make the joining itself the work, not the
    // length of the line.
    for (int i = 0; i < 200000; ++i)
        folded += "x\n ";
    folded += "y;First\nTEL:1\nEND:VCARD\n";
    QByteArray softBreaks = "BEGIN:VCARD\nVERSION:2.1\nN;ENCODING=QUOTED-PRINTABLE:";
    // "=41" decodes to "A" and the "=" at the line's end is a soft break, so each turn yields one
    // letter.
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
    // Were any of these lines taken for a soft break, it would swallow the next one: N would take
    // the NOTE, the NOTE would take "TEL:1", and X-A, whose fold brings the encoding's name into
    // its value, would take the home number. Both phones must therefore survive.
    const QList<VCardReader::Card> cards = VCardReader::Read(
        "BEGIN:VCARD\nN:Plain=\nNOTE:ENCODING=QUOTED-PRINTABLE=\nTEL:1\nX-A:b\n ENCODING=QUOTED-PRINTABLE=\n"
        "TEL;TYPE=HOME:2\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].lastName, "Plain=");
    EXPECT_EQ(Phones(cards[0]), QStringList({"other=1", "home=2"})) << "a value ending in = joins nothing";
}

TEST(VCardReaderLargeInput, AnOverlongLineIsSkippedAndTheCardKept)
{
    // Two shapes of the same excess: 3,145,728 letters on one line, and 300,000 folds of eight
    // letters, 2,400,000 once joined, where no single piece is long. N stands before them and TEL
    // after, so both sides of the skipped lines are checked.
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
    // The names c0 to c49999 come twice, and only the first round is expected. The comma after the
    // last name leaves an empty entry, which must not become a category. Looking each name up by
    // walking the list would take about 2.5 billion comparisons.
    for (int i = 0; i < 100000; ++i) {
        line += "c" + QByteArray::number(i % 50000) + ",";
        if (i < 50000)
            expected.append(u'c' + QString::number(i));
    }
    const QList<VCardReader::Card> cards = VCardReader::Read("BEGIN:VCARD\nN:Many\n" + line + "\nEND:VCARD\n");
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].categories, expected);
}

namespace {

// Every field of the cards, for comparing two reads.
QStringList Fields(const QList<VCardReader::Card>& cards)
{
    // Three strings a card: its fields, its phones, then its categories and members. Card k,
    // counted from 0, thus starts at index 3 * k, which the callers' indexes rely on.
    QStringList out;
    for (const VCardReader::Card& card : cards) {
        out.append(QStringList{card.uid, card.formattedName, card.hasN ? "N" : "-", card.lastName, card.firstName,
                               card.middleName, card.company, card.isGroup ? "group" : "-",
                               card.isCompany ? "company" : "-", card.isMe ? "me" : "-"}
                       .join(u'|'));
        // A comma can also belong to a number, as a pause does in "5550100,,12", so this text
        // serves for comparing and cannot be split back into phones.
        out.append(Phones(card).join(u','));
        out.append(card.categories.join(u',') + u'/' + card.members.join(u','));
    }
    return out;
}

} // namespace

// The byte-order mark is a literal of its own because a hex escape takes every hex digit that
// follows, and "BE" of "BEGIN" would join it.
TEST(VCardReaderPieces, TextInPiecesOfAnySizeReadsAsTheWhole)
{
    // Line ends of every kind, folds, soft line breaks, a byte-order mark, an AGENT's card
    // and letters of several bytes, so that pieces end inside each of them.
    const QByteArray text =
        "\xEF\xBB\xBF" "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=98st=\r\n"
        "ergaard;Ida\r\nTEL;CELL:555\r\n 0100pp12\r\nAGENT:\r\nBEGIN:VCARD\r\nN:Agent;A\r\nTEL:1\r\nEND:VCARD\r\n"
        "PHOTO;ENCODING=BASE64;TYPE=JPEG:AAAA\r\n BBBB\r\n\r\nTEL;WORK:2\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nUID:2\r\r\nN:Иван\r\r\n ова;Анна;;;\r\r\nORG:A\r\r\nORG;TYPE=pref:B\r\r\n"
        "TEL;VALUE=uri:tel:+1-555-0100;ext=9\r\r\nEND:VCARD\r\r\n"
        "BEGIN:VCARD\rN:Cr;Only\rCATEGORIES:x,y\rTEL:3\rEND:VCARD\r"
        "BEGIN:VCARD\nN:C\x9cur;Fran\xe7ois\nitem1.TEL:4\nitem1.X-ABLabel:_$!<AssistantPhone>!$_\nEND:VCARD";
    const QStringList whole = Fields(VCardReader::Read(text));
    // Four cards of three strings; the AGENT's inner card is not one of them.
    ASSERT_EQ(whole.size(), 12);
    // The fold is joined to "5550100pp12" and each "p" becomes a comma. The AGENT's "TEL:1" must
    // not show up between the two numbers.
    EXPECT_EQ(whole[1], "mobile=5550100,,12,work=2");
    // The fold after "\r\r\n" still joins the last name, so that sequence ends one line and leaves
    // no empty line behind. Of the two ORG lines, the one marked "pref" gives the company.
    EXPECT_EQ(whole[3], QString::fromUtf8("2||N|Иванова|Анна||B|-|-|-"));
    EXPECT_EQ(whole[4], "other=+1-555-0100,9");
    // The bytes 9C and E7 are read as Windows-1252, although the second card of the same text
    // holds UTF-8: one card's bytes do not settle the encoding for the others.
    EXPECT_EQ(whole[9], QString::fromUtf8("||N|Cœur|François|||-|-|-"));
    // Size 1 cuts at every byte; the odd sizes drift against two-byte letters and "\r\n", so that
    // the cuts fall at changing places.
    for (const qsizetype size : {1, 2, 3, 5, 7, 64}) {
        SCOPED_TRACE(size);
        VCardReader reader;
        for (qsizetype at = 0; at < text.size(); at += size)
            reader.Add(QByteArrayView(text).sliced(at, std::min(size, text.size() - at)));
        EXPECT_EQ(Fields(reader.Finish()), whole);
        EXPECT_FALSE(reader.HeldNothing());
    }

    // UTF-16 of either byte order, with its mark or without one, whose pieces split its code
    // units and surrogate pairs. Without a mark, the zero bytes of the first line tell the
    // byte order, after blank lines too, but only within the first bytes: a text with more
    // blank lines before it is read as it is.
    const QString card = QStringLiteral("BEGIN:VCARD\r\nN:Sushi 🍣;東京\r\nTEL:5\r\nEND:VCARD\r\n");
    const QString blankLines = QStringLiteral("\r\n \t\n\r\n");
    // The encoder writes no mark by default, so the text begins with exactly the bytes passed as
    // mark, or with none.
    const auto utf16 = [](QStringConverter::Encoding order, const QByteArray& mark, const QString& text) {
        QStringEncoder encoder(order);
        return mark + QByteArray(encoder.encode(text));
    };
    const struct {
        const char* what;
        QByteArray data;
        // False when the byte order is not expected to be recognized and no card is found.
        bool read;
    } encodings[] = {
        {"little endian with its mark", utf16(QStringConverter::Utf16LE, "\xFF\xFE", card), true},
        {"big endian with its mark", utf16(QStringConverter::Utf16BE, "\xFE\xFF", card), true},
        {"little endian without a mark", utf16(QStringConverter::Utf16LE, "", card), true},
        {"big endian without a mark", utf16(QStringConverter::Utf16BE, "", card), true},
        {"little endian without a mark, after blank lines, in lower case",
         utf16(QStringConverter::Utf16LE, "", blankLines + card.toLower()), true},
        {"big endian without a mark, after blank lines", utf16(QStringConverter::Utf16BE, "", blankLines + card),
         true},
        {"big endian without a mark, after thousands of blank lines",
         utf16(QStringConverter::Utf16BE, "", blankLines.repeated(1000) + card), false},
    };
    for (const auto& encoding : encodings) {
        SCOPED_TRACE(encoding.what);
        const QList<VCardReader::Card> whole = VCardReader::Read(encoding.data);
        if (encoding.read) {
            ASSERT_EQ(whole.size(), 1);
            // Lowered because one of the texts is in lower case throughout.
            EXPECT_EQ(whole[0].lastName.toLower(), QStringLiteral("sushi 🍣"));
            EXPECT_EQ(whole[0].firstName, QStringLiteral("東京"));
            EXPECT_EQ(Phones(whole[0]), QStringList({"other=5"}));
        } else {
            EXPECT_TRUE(whole.isEmpty());
        }
        for (const qsizetype size : {1, 2, 3, 5}) {
            SCOPED_TRACE(size);
            VCardReader reader;
            for (qsizetype at = 0; at < encoding.data.size(); at += size)
                reader.Add(QByteArrayView(encoding.data).sliced(at, std::min(size, encoding.data.size() - at)));
            // Compared for the unrecognized text too: whether a byte order is detected must not
            // depend on how the bytes were cut.
            EXPECT_EQ(Fields(reader.Finish()), Fields(whole));
        }
    }
}

TEST(VCardReaderPieces, NothingButBlanksAfterTheMarkHoldsNothing)
{
    // The last text is UTF-16 and holds zero bytes, so its length is given; without it the array
    // would end at the first zero.
    for (const QByteArray& text : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray(" \r\n\t\n"),
                                   QByteArray("\xFF\xFE\r\0\n\0", 6)}) {
        VCardReader reader;
        reader.Add(text);
        EXPECT_TRUE(reader.Finish().isEmpty());
        EXPECT_TRUE(reader.HeldNothing()) << text.toHex().toStdString();
    }
    // The counterpart: finding no card is not the same as holding nothing, since this text has
    // words after its mark.
    VCardReader reader;
    reader.Add("\xEF\xBB\xBFnot a card");
    EXPECT_TRUE(reader.Finish().isEmpty());
    EXPECT_FALSE(reader.HeldNothing());
}

TEST(VCardReaderLargeInput, UnreadPropertiesOfAnyLengthPassByAndOnlyReadLinesAreBounded)
{
    // A quoted-printable NOTE, which the program does not read, whose soft line breaks hold
    // what would be a TEL line; photos far over the bound, folded and unfolded.
    QByteArray photo = "PHOTO;ENCODING=b;TYPE=JPEG:";
    // Each turn adds a row of 75 letters and a fold, 4,500,000 letters once joined.
    for (int i = 0; i < 60000; ++i)
        photo += QByteArray(75, 'A') + "\r\n ";
    photo += "AA\r\n";
    const QByteArray text = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kept;Card\r\n" + photo
                            + "NOTE;ENCODING=QUOTED-PRINTABLE:line one=\r\nTEL:999=\r\nend\r\n"
                            + "X-PHOTO:" + QByteArray(3 * 1024 * 1024, 'x') + "\r\nTEL;TYPE=HOME:1\r\n"
                            + "TEL;TYPE=WORK:" + QByteArray(2 * 1024 * 1024, '5') + "\r\nEND:VCARD\r\n";
    const QList<VCardReader::Card> cards = VCardReader::Read(text);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].lastName, "Kept");
    // Soft breaks must be followed even in a property that is not read, or "TEL:999=" would start
    // a line of its own and count as a phone. The work number, 2,097,152 digits long, is dropped
    // whole rather than cut short, and the card still ends normally after it.
    EXPECT_EQ(Phones(cards[0]), QStringList({"home=1"})) << "the NOTE's text and the overlong TEL are no numbers";
}
