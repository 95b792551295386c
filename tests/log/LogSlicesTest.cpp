#include "DecodedWhole.h"
#include "log/LogFilter.h"
#include "log/LogSlices.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every slice, with the checks that hold between neighbours: no line end split between its
// CR and its LF (the view would show an empty line there) and no character split in two.
QString Joined(LogSlices& slices, qsizetype size)
{
    QStringList all;
    while (!slices.AtEnd()) {
        all << slices.Next(size);
        if (all.size() > 1 && !all[all.size() - 2].isEmpty()) {
            const QString& before = all[all.size() - 2];
            EXPECT_FALSE(before.endsWith(u'\r') && all.last().startsWith(u'\n'));
            EXPECT_FALSE(before.back().isHighSurrogate());
        }
    }
    return all.join(QString());
}

} // namespace

TEST(LogSlices, SlicesMakeUpTheFileOrItsMatchingLinesWhateverTheirSize)
{
    const QByteArray samples[] = {
        "a\r\nb\r\n",
        "a\rb\r\r\nc",
        "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80\tx\n",
        QByteArray(10, 'x') + "\r\n" + QByteArray(7, 'y') + "\nx\n\rx",
        "",
        // Bytes that are not UTF-8, before what follows them and at the end.
        "x\xE9\nx\xC3" "a\xE2\x82\r\n\xF0\x9F\x98x\xC3\xC3\xA9\x80\xF8x\xE2\x82",
        "x\n\xF0\x9F",
        // Byte-order marks, at the start and further on.
        "\xEF\xBB\xBFx\n\xEF\xBB\xBFx\xEF\xBB\xBF",
    };
    const QRegularExpression filter = LogFilter::Expression(LogFilter::CleanQuery("x"));
    QTemporaryDir dir;
    const QString path = dir.filePath("Telvanta.log");
    for (const QByteArray& bytes : samples) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        for (qsizetype size = 1; size <= bytes.size() + 1; ++size) {
            SCOPED_TRACE(bytes.toStdString() + " by " + std::to_string(size));
            EXPECT_EQ(Joined(*LogSlices::OfFile(path), size), DecodedWhole(bytes));
            const std::unique_ptr<LogSlices> lines = LogSlices::MatchingLines(path, filter);
            ASSERT_NE(lines, nullptr);
            EXPECT_EQ(Joined(*lines, size), LogFilter::FilteredLines(path, filter));
        }
    }
}

TEST(LogSlices, AFileThatCannotBeOpenedGivesTheEmptyTextAndNoLines)
{
    QTemporaryDir dir;
    const QRegularExpression filter = LogFilter::Expression(LogFilter::CleanQuery("x"));
    for (const QString& path : {dir.filePath("none.log"), QString()}) {
        const std::unique_ptr<LogSlices> slices = LogSlices::OfFile(path);
        EXPECT_TRUE(slices->AtEnd());
        EXPECT_EQ(slices->Next(10), "");
        EXPECT_EQ(LogSlices::MatchingLines(path, filter), nullptr);
    }
}
