/*
 * Checks the search in the log file, from the typed text to the lines found. The text becomes a
 * pattern through CleanQuery, the pattern an expression, and FilteredLines returns the matching
 * lines of the file joined by line feeds. An empty result means that nothing matched, a null one
 * that there was no file to read.
 */
#include "log/LogFilter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The file is closed, and so written out, when the function returns. Truncating lets one test
// reuse the name for each of its cases.
QString WriteFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("Telvanta.log");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

// Runs the three steps in the order they depend on each other.
QString Filter(const QString& path, const QString& query)
{
    return LogFilter::FilteredLines(path, LogFilter::Expression(LogFilter::CleanQuery(query)));
}

} // namespace

// Escaping every ASCII character leaves none with a special meaning in the pattern. The code is
// hexadecimal without a leading zero, so a tab is \x9. What follows is another backslash or a
// non-ASCII character, so no digit can be read as part of it.
TEST(LogFilter, CleanQueryEscapesEveryAsciiCharacterAndKeepsTheRest)
{
    const struct {
        QString text;
        QString pattern;
    } cases[] = {
        {"", ""},
        {"A", "\\x41"},
        {".", "\\x2E"},
        {"\\", "\\x5C"},
        {"\t", "\\x9"},
        {"a(", "\\x61\\x28"},
        {QString::fromUtf8("é"), QString::fromUtf8("é")},
        {QString::fromUtf8("Zoë "), QString::fromUtf8("\\x5A\\x6Fë\\x20")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogFilter::CleanQuery(c.text), c.pattern) << c.text.toStdString();
}

TEST(LogFilter, KeepsTheLinesThatHoldTheTextLiterallyAndCaseBlind)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "01.02.07\t10:00:00\tDial Ann (mobile)\t555.1234\n"
                                        "01.02.07\t10:05:00\tBusy.\n"
                                        "===== Thu, Feb 1, 2007 ===== 10:06:00 =====\n"
                                        "01.02.07\t10:07:00\tDIAL Bob\\Home (work)\t5551234\n"
                                        "01.02.07\t10:08:00\tDial Zo\xC3\xAB\t1\n");
    // The signs stand for themselves: "555." finds 555.1234 but not 5551234, and "*" finds
    // nothing. Spaces count too, so "busy. " misses the line that ends at the full stop.
    const struct {
        QString query;
        QString expected;
    } cases[] = {
        {"dial", "01.02.07\t10:00:00\tDial Ann (mobile)\t555.1234\n01.02.07\t10:07:00\tDIAL Bob\\Home (work)\t5551234\n"
                 "01.02.07\t10:08:00\tDial Zo\u00EB\t1"},
        {".", "01.02.07\t10:00:00\tDial Ann (mobile)\t555.1234\n01.02.07\t10:05:00\tBusy.\n"
              "01.02.07\t10:07:00\tDIAL Bob\\Home (work)\t5551234\n01.02.07\t10:08:00\tDial Zo\u00EB\t1"},
        {"555.", "01.02.07\t10:00:00\tDial Ann (mobile)\t555.1234"},
        {"(", "01.02.07\t10:00:00\tDial Ann (mobile)\t555.1234\n01.02.07\t10:07:00\tDIAL Bob\\Home (work)\t5551234"},
        {"\\", "01.02.07\t10:07:00\tDIAL Bob\\Home (work)\t5551234"},
        {"*", ""},
        {"dial ann ", "01.02.07\t10:00:00\tDial Ann (mobile)\t555.1234"},
        {"busy. ", ""},
        {"=====", "===== Thu, Feb 1, 2007 ===== 10:06:00 ====="},
        {QString::fromUtf8("zoë"), "01.02.07\t10:08:00\tDial Zo\u00EB\t1"},
        {"\t10:05", "01.02.07\t10:05:00\tBusy."},
        {"nothing like it", ""},
    };
    for (const auto& c : cases) {
        const QString result = Filter(path, c.query);
        // Needed as a separate check, because a null QString compares equal to an empty one.
        EXPECT_FALSE(result.isNull());
        EXPECT_EQ(result, c.expected) << "query: " << c.query.toStdString();
    }
}

// Matches are joined by a single line feed with none at the end, whatever the file uses. In
// "x1\n\rx2" the two characters end two lines, and the empty line between them does not match.
TEST(LogFilter, AnyLineEndSplitsLinesAndNoneIsKept)
{
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"x1\nx2\ny\n", "x1\nx2"},
        {"x1\r\nx2\r\ny\r\n", "x1\nx2"},
        {"x1\rx2\ry\r", "x1\nx2"},
        {"x1\r\n\r\ny\nx2", "x1\nx2"},
        {"x1\n\rx2", "x1\nx2"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Filter(WriteFile(dir, c.bytes), "x"), c.expected) << c.bytes.toStdString();
}

TEST(LogFilter, MissingFileGivesNull)
{
    QTemporaryDir dir;
    EXPECT_TRUE(Filter(dir.filePath("none.log"), "x").isNull());
}
