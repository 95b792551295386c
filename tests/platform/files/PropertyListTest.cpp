/*
 * Checks that property lists keep their values when turned into XML and read back, and that
 * malformed input is turned down with a message. Most cases stay in memory: a value tree is
 * serialized into a byte array that goes straight to the reader, or the reader is handed literal
 * XML. The last test works on disk instead, since it is about what a failed save leaves in the
 * folder. Dictionaries are built in a chosen key order, because the round trip has to preserve
 * that order.
 */
#include "platform/files/OrderedDict.h"
#include "platform/files/PropertyList.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A failed write is recorded without stopping the test, so the caller still gets whatever bytes
// had been written by then. The buffer writes into the array through a pointer, so the array is
// declared first and outlives it.
QByteArray Written(const QVariant& root)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(PropertyList::Write(buffer, root));
    return bytes;
}

OrderedDict Dict(std::initializer_list<OrderedDict::Entry> entries)
{
    OrderedDict dict;
    for (const auto& entry : entries)
        dict.Insert(entry.first, entry.second);
    return dict;
}

TEST(PropertyList, EveryTypeSurvivesAWriteAndARead)
{
    const OrderedDict inner = Dict({{"z", QVariant(true)}, {"a", QVariant(false)}});
    // Keys stand out of alphabetical order, so sorting them would show up below. The largest
    // quint64, 18446744073709551615, does not fit a signed integer. XML parsers turn a literal CR
    // LF into LF, so the text survives only if its carriage returns are written as character
    // references. The byte array holds a zero byte and therefore needs its explicit length.
    const OrderedDict root = Dict({
        {"zeta", QVariant(qint64(-42))},
        {"alpha", QVariant(std::numeric_limits<qint64>::max())},
        {"unsigned", QVariant(std::numeric_limits<quint64>::max())},
        {"real", QVariant(0.1)},
        {"tiny", QVariant(-1.5e-300)},
        {"text", QVariant(QString::fromUtf8("B\u00fcro <&> \"'\r\n\r\ttab  \U0001F4DE"))},
        {"empty", QVariant(QString())},
        {"spaces", QVariant(QString("  "))},
        {"when", QVariant(QDateTime(QDate(2009, 7, 1), QTime(12, 30, 5), Qt::UTC))},
        {"bytes", QVariant(QByteArray("\x00\xff\x10", 3))},
        {"list", QVariant(QVariantList{QVariant(QString("x")), QVariant(QVariantList()),
                                       QVariant::fromValue(OrderedDict())})},
        {"inner", QVariant::fromValue(inner)},
    });
    QString error;
    const auto read = PropertyList::Read(Written(QVariant::fromValue(root)), &error);
    ASSERT_TRUE(read) << qPrintable(error);
    const OrderedDict back = read->value<OrderedDict>();
    // Comparing the key lists checks the order and rules out extra entries, which the lookups by
    // key below would miss.
    EXPECT_EQ(back.Keys(), root.Keys());
    for (const OrderedDict::Entry& entry : root.Entries())
        EXPECT_EQ(back.Value(entry.first), entry.second) << qPrintable(entry.first);
}

TEST(PropertyList, SpecialRealsSurvive)
{
    const QVariantList values{QVariant(std::numeric_limits<double>::infinity()),
                              QVariant(-std::numeric_limits<double>::infinity()),
                              QVariant(std::nan(""))};
    const auto read = PropertyList::Read(Written(values));
    ASSERT_TRUE(read);
    const QVariantList back = read->toList();
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(back[1].toDouble(), -std::numeric_limits<double>::infinity());
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(back[2].toDouble()));
}

// XML 1.0 has no form for most control characters; they are left out rather than
// making the whole file unreadable.
TEST(PropertyList, UnwritableCharactersAreLeftOut)
{
    // Besides a control character this holds half a surrogate pair, which the "b" after it does
    // not complete, and U+FFFF, which XML excludes too. Of five UTF-16 units two remain.
    const QString text = QString("a") + QChar(0x01) + QChar(0xD800) + "b" + QChar(0xFFFF);
    const auto read = PropertyList::Read(Written(text));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toString(), "ab");
}

TEST(PropertyList, ReadsWhatOtherWritersProduce)
{
    struct Case {
        const char* xml;
        QVariant expected;
    };
    // Covers hexadecimal with a sign or padding, a root without the plist wrapper, and base64
    // broken by white space: AAEC gives 0, 1, 2 and Aw== gives 3. When a key is repeated the later
    // value wins, so k ends as 2.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<!-- note -->\n<integer> 0x1F </integer>\n</plist>\n",
         QVariant(qint64(31))},
        {"<integer>-0x10</integer>", QVariant(qint64(-16))},
        {"<integer>+7</integer>", QVariant(qint64(7))},
        {"<plist><string/></plist>", QVariant(QString(""))},
        {"<plist><string>a&#13;b&amp;</string></plist>", QVariant(QString("a\rb&"))},
        {"<plist><real>2</real></plist>", QVariant(2.0)},
        {"<plist><real>-Infinity</real></plist>",
         QVariant(-std::numeric_limits<double>::infinity())},
        {"<plist><data>\n  AAEC\n  Aw==\n</data></plist>", QVariant(QByteArray("\0\1\2\3", 4))},
        {"<plist><array>\n\t<true/>\n\t<false></false>\n</array></plist>",
         QVariant(QVariantList{true, false})},
        {"<plist><dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer>"
         "</dict></plist>",
         QVariant::fromValue(Dict({{"k", QVariant(qint64(2))}}))},
    };
    for (const Case& c : cases) {
        QString error;
        const auto read = PropertyList::Read(c.xml, &error);
        // Must stop the test on failure, since the result is dereferenced next.
        ASSERT_TRUE(read) << c.xml << ": " << qPrintable(error);
        EXPECT_EQ(*read, c.expected) << c.xml;
    }
}

TEST(PropertyList, RejectsWhatIsNoPropertyList)
{
    // Among the numbers, -9223372036854775809 is one below the smallest qint64, and the row of
    // nines exceeds even quint64.
    const char* const cases[] = {
        "",
        "   ",
        "plain text",
        "<plist version=\"1.0\"><dict><key>a</key><string>x</string>",
        "<plist version=\"1.0\"></plist>",
        "<plist><string>a</string><string>b</string></plist>",
        "<plist><string>a</string></plist><plist/>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>a</string></dict></plist>",
        "<plist><dict>text<key>a</key><true/></dict></plist>",
        "<plist><array><integer>1</integer>x</array></plist>",
        "<plist><integer>12a</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><integer>99999999999999999999999</integer></plist>",
        "<plist><integer>-9223372036854775809</integer></plist>",
        "<plist><real>one</real></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><data>***</data></plist>",
        "<plist><true>yes</true></plist>",
        "<plist><string><b>bold</b></string></plist>",
        "<plist><set/></plist>",
        "<plist><string>a</string></plist>trailing",
    };
    for (const char* xml : cases) {
        // Declared afresh for each case, so a message from an earlier one cannot satisfy the
        // check.
        QString error;
        EXPECT_FALSE(PropertyList::Read(xml, &error)) << xml;
        EXPECT_FALSE(error.isEmpty()) << xml;
    }
}

TEST(PropertyList, FailedWriteLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("file.plist");
    ASSERT_TRUE(PropertyList::WriteFile(path, QVariant::fromValue(Dict({{"a", 1}}))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    QString error;
    // The first element can be written and only the second cannot, so a writer streaming straight
    // into the file would already have altered it when it failed.
    const QVariantList unwritable{QVariant(1), QVariant(QPoint(1, 2))};
    EXPECT_FALSE(PropertyList::WriteFile(path, unwritable, &error));
    EXPECT_TRUE(error.contains("QPoint")) << qPrintable(error);
    // Opening again looks the path up anew, so a file swapped in under the same name would be
    // noticed.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would fail
    // this.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.plist"});
}

} // namespace
