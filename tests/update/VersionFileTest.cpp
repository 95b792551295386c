/*
 * Tests the reading and comparing of version files on plain strings, without network or event
 * loop. Parse turns a text into an optional entry, ReadNumber covers the conversion of number
 * texts, and IsNewer compares an entry with the program's own numbers. Most inputs start from one
 * valid file, built by File around Elements, and change a single part of it, so a failing row
 * points at the rule that broke.
 */
#include "support/QtPrinters.h"
#include "update/VersionFile.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// The six values all differ, so a parser that mixes up two elements is noticed. Tests that alter
// this text work on a copy.
const QString Elements = QStringLiteral(
    "<lastversion>232</lastversion><laststage>3</laststage><lastnrelease>7</lastnrelease>"
    "<downloadurl>https://example.com/t.zip</downloadurl><titletext>New</titletext>"
    "<infotext>Info</infotext>");

QString File(const QString& inner) { return "<telvanta><english>" + inner + "</english></telvanta>"; }

// The product is passed with a capital T while File writes the tag in lower case, so nearly every
// test here also needs tags to match regardless of case. A rejected file gives an empty optional.
std::optional<VersionFile::Entry> ParseTelvanta(const QString& content)
{
    return VersionFile::Parse(content, QStringLiteral("Telvanta"), QStringLiteral("english"));
}

TEST(VersionFileParse, ReadsTheSixElementsOfTheProductsLanguageSection)
{
    const auto entry = ParseTelvanta(File(Elements));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->version, 232);
    EXPECT_EQ(entry->stage, 3);
    EXPECT_EQ(entry->nonRelease, 7);
    EXPECT_EQ(entry->downloadURL, "https://example.com/t.zip");
    EXPECT_EQ(entry->title, "New");
    EXPECT_EQ(entry->info, "Info");
}

TEST(VersionFileParse, AcceptsCaseOrderAndOtherSections)
{
    struct Case {
        const char* what;
        QString content;
        QString title;
    };
    // The sections placed in front carry other values, such as 999 and "Neu", so taking the first
    // section found would fail on title or version. In the last row both tabs vanish, while the
    // line end and the trailing blank stay: "\tTel\tvanta 2.4\nnow out " becomes "Telvanta
    // 2.4\nnow out ".
    const QList<Case> cases = {
        {"tags in capitals and mixed case",
         "<TELVANTA><English><LASTVERSION>232</LastVersion><laststage>3</LASTSTAGE>"
         "<LastNRelease>7</lastnrelease><DownloadURL>u</DOWNLOADURL><TitleText>T</titleTEXT>"
         "<INFOTEXT>I</infotext></ENGLISH></Telvanta>",
         "T"},
        {"elements in reverse order",
         File("<infotext>I</infotext><titletext>T</titletext><downloadurl>u</downloadurl>"
              "<lastnrelease>7</lastnrelease><laststage>3</laststage><lastversion>232</lastversion>"),
         "T"},
        {"another language first",
         "<telvanta><german><lastversion>999</lastversion><laststage>9</laststage>"
         "<lastnrelease>9</lastnrelease><downloadurl>x</downloadurl><titletext>Neu</titletext>"
         "<infotext>x</infotext></german><english>" + Elements + "</english></telvanta>",
         "New"},
        {"another product first",
         "<dialer><english><titletext>Other</titletext></english></dialer>" + File(Elements), "New"},
        {"text and other elements around",
         "header\n<telvanta>x<english>\n<extra>1</extra>" + Elements + "</english>y</telvanta>tail",
         "New"},
        {"TAB removed, blanks and line ends kept",
         File(QString(Elements).replace("<titletext>New</titletext>",
                                        "<titletext>\tTel\tvanta 2.4\nnow out </titletext>")),
         "Telvanta 2.4\nnow out "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto entry = ParseTelvanta(c.content);
        // Stops the test at the first rejected file, since reading through an empty optional is
        // undefined.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->title, c.title);
        EXPECT_EQ(entry->version, 232);
    }
}

TEST(VersionFileParse, RejectsAFileWithAMissingOrMisplacedPart)
{
    struct Case {
        const char* what;
        QString content;
    };
    // Not const, because the loop below adds rows. Several rows contain every tag but in the wrong
    // place: finding a tag somewhere in the text is not enough, it must lie inside the section it
    // belongs to and after its opening partner.
    QList<Case> cases = {
        {"empty", ""},
        {"no <telvanta>", "<english>" + Elements + "</english></telvanta>"},
        {"no </telvanta>", "<telvanta><english>" + Elements + "</english>"},
        {"no <english>", "<telvanta>" + Elements + "</english></telvanta>"},
        {"no </english>", "<telvanta><english>" + Elements + "</telvanta>"},
        {"language section after the product's end",
         "<telvanta></telvanta><english>" + Elements + "</english>"},
        {"an element only after </english>",
         File(QString(Elements).remove("<infotext>Info</infotext>")).replace("</telvanta>",
                                                                             "<infotext>I</infotext></telvanta>")},
        {"an element only before <english>",
         "<telvanta><infotext>I</infotext><english>"
             + QString(Elements).remove("<infotext>Info</infotext>") + "</english></telvanta>"},
        {"closing tag before its opening tag",
         File(QString(Elements).replace("<titletext>New</titletext>", "</titletext>New<titletext>"))},
        {"English only in another product", "<dialer><english>" + Elements + "</english></dialer>"},
    };
    // Adds two rows for each of the six elements, 12 on top of the 10 above, to show that none of
    // them is optional.
    for (const char* element :
         {"lastversion", "laststage", "lastnrelease", "downloadurl", "titletext", "infotext"}) {
        const QString name = QLatin1String(element);
        QString without = Elements;
        // Only the opening tag is renamed, so the title becomes "<other>New</titletext>"; the
        // second variant keeps the opening tag and loses the closing one.
        without.replace("<" + name + ">", "<other>");
        cases.append({element, File(without)});
        QString unclosed = Elements;
        unclosed.replace("</" + name + ">", "</other>");
        cases.append({element, File(unclosed)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both generated rows of an element have the same label, so the content is needed to tell
        // which of them failed.
        SCOPED_TRACE(c.content.toStdString());
        EXPECT_FALSE(ParseTelvanta(c.content));
    }
}

TEST(VersionFileParse, ReadsNumbersAsDecimalIntegers)
{
    struct Case {
        QString text;
        qint32 number;
    };
    // Leading white space is skipped, reading stops at the first character that does not belong to
    // the number, and a text without digits gives 0. Values out of range are held at the qint32
    // limits instead of wrapping. The lowest one is written as a subtraction because 2147483648
    // does not fit an int.
    const QList<Case> cases = {
        {"231", 231},       {" 231\n", 231},       {"\t231", 231},      {"-5", -5},
        {"12abc", 12},      {"abc", 0},            {"", 0},             {"2.9", 2},
        {"99999999999", 2147483647},  {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(VersionFile::ReadNumber(c.text), c.number);
    }
    // The same rule seen through Parse: "two" is read as 0, which ranks below the program's
    // version and so cannot be offered as an update.
    QString file = File(Elements);
    file.replace("<lastversion>232</lastversion>", "<lastversion>two</lastversion>");
    const auto entry = ParseTelvanta(file);
    ASSERT_TRUE(entry) << "a text without a number still makes a valid file";
    EXPECT_EQ(entry->version, 0);
}

TEST(VersionFileCompare, AnUpdateIsNewerInVersionThenStageThenNonRelease)
{
    struct Case {
        qint32 version, stage, nonRelease;
        bool newer;
    };
    // The program is 231, stage 3, non-release 0.
    const QList<Case> cases = {
        {231, 3, 0, false}, {231, 3, 1, true},  {231, 2, 9, false}, {232, 0, 0, true},
        {230, 9, 9, false}, {231, 4, 0, true},  {0, 0, 0, false},   {-1, 99, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << "/" << c.stage << "/" << c.nonRelease);
        // The program's numbers come first, then the file's entry. Its three texts stay empty
        // because the result must depend on the numbers only.
        EXPECT_EQ(VersionFile::IsNewer(231, 3, 0, {c.version, c.stage, c.nonRelease, {}, {}, {}}),
                  c.newer);
    }
}

} // namespace
