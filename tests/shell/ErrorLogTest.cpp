/*
 * Checks the text file that ErrorException::WriteLog leaves on the desktop, and the
 * locale-dependent date and time forms used in it. The ErrorLog fixture clears the log's path,
 * builds an error with a three-line history, writes it and compares the whole file with an
 * expected text. The system version comes from scripted answers, while the clock is the real one.
 * Since the default locale is shared by the whole process, it is set before the checks and
 * returned to the C locale afterwards.
 */
#include "platform/system/Bundle.h"
#include "platform/files/FileLocations.h"
#include "shell/DateForms.h"
#include "shell/ErrorException.h"
#include "support/FixedSystemInfo.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

class ErrorLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QFile::remove(LogPath());
        // The path may hold a file or, after the failure test, a folder. QFile::remove does not
        // delete a folder and rmdir takes only an empty one, so both calls are needed to clear
        // either.
        QDir().rmdir(LogPath());
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        QFile::remove(LogPath());
        QDir().rmdir(LogPath());
    }

    static QString LogPath() { return QDir(FileLocations::Desktop()).filePath("Telvanta error.log"); }

    static QByteArray ReadLog()
    {
        QFile file(LogPath());
        // A log that cannot be opened reads as empty, so the comparison fails instead of the
        // helper.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The log as it must read when written at `moment`.
    static QByteArray Expected(const QDateTime& moment, const QString& version)
    {
        // The date and time are formed by the same DateForms functions that the log relies on, so
        // this text fixes their place in the layout. The forms themselves are pinned by the
        // DateForms test.
        return ("Telvanta 2.3.1\n\n"
                "Date and time: " + DateForms::ShortDate(moment.date()) + " - "
                + DateForms::LongTime(moment.time()) + "\n\n"
                "OS version: " + version + "\n\n"
                "Error message: NIL object assignment\n\n"
                "Error backtrace:\n"
                "Error occurred on: Dialer.HangUp\n"
                "Globals.HangUpPhone\n"
                "HangupTimer.Action\n")
            .toUtf8();
    }

    static ErrorException ThreeDeep()
    {
        ErrorException error("NIL object assignment");
        // History lines are added innermost first, and the log must list them in that same order.
        error.AddHistory("Error occurred on: Dialer.HangUp");
        error.AddHistory("Globals.HangUpPhone");
        error.AddHistory("HangupTimer.Action");
        return error;
    }

    // Writes the log and checks it against the clock reading before and after, since the
    // second may turn while it is written.
    static void WriteAndExpect(const QString& version)
    {
        const QDateTime before = QDateTime::currentDateTime();
        QString failure;
        ASSERT_TRUE(ThreeDeep().WriteLog(&failure)) << failure.toStdString();
        const QDateTime after = QDateTime::currentDateTime();
        const QByteArray log = ReadLog();
        // If the clock goes from 2:05:09 to 2:05:10 during the write, either stamp is accepted.
        EXPECT_TRUE(log == Expected(before, version) || log == Expected(after, version))
            << log.toStdString();
    }
};

} // namespace

TEST_F(ErrorLog, LayoutLineByLine)
{
    ScopedSystemInfo system({{"sys1", 10}, {"sys2", 4}, {"sys3", 11}});
    WriteAndExpect("10.4.11");
}

TEST_F(ErrorLog, MissingVersionPartsStayZero)
{
    // With sys2 and sys3 unanswered, their places are filled with 0 rather than left out.
    ScopedSystemInfo system({{"sys1", 10}});
    WriteAndExpect("10.0.0");
}

TEST_F(ErrorLog, ReplacesAnEarlierLogInsteadOfAppending)
{
    {
        // The inner block closes the file before the log is written. Its 4096 bytes are longer
        // than the new log, so a write that failed to truncate would leave a tail of x.
        QFile old(LogPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    ScopedSystemInfo system({{"sys1", 10}, {"sys2", 4}, {"sys3", 11}});
    WriteAndExpect("10.4.11");
}

TEST_F(ErrorLog, FailureSaysWhereAndWhy)
{
    // A folder in the log's place cannot be replaced by the file.
    ASSERT_TRUE(QDir().mkpath(LogPath()));
    QString failure;
    EXPECT_FALSE(ThreeDeep().WriteLog(&failure));
    EXPECT_TRUE(failure.startsWith(QDir::toNativeSeparators(LogPath()) + ": ")) << failure.toStdString();
    // The two extra characters are the ": " after the path, so a greater length proves that a
    // reason follows.
    EXPECT_GT(failure.size(), LogPath().size() + 2);
}

TEST(DateForms, FollowTheLocale)
{
    struct Case {
        QLocale locale;
        QString shortDate, longTime, abbreviatedDate;
    };
    // Single-digit month, minute and second show the padding: month 3 stays "3" in the American
    // form but becomes "03" in the German one. Hour 14 tells the 12-hour clock from the 24-hour
    // one.
    const QDate date(2009, 3, 14);
    const QTime time(14, 5, 9);
    const QList<Case> cases = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/14/09", "2:05:09 PM",
         "Sat, Mar 14, 2009"},
        {QLocale(QLocale::German, QLocale::Germany), "14.03.09", "14:05:09",
         "Sa., 14. M\u00e4rz 2009"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(DateForms::ShortDate(date), c.shortDate) << c.locale.name().toStdString();
        EXPECT_EQ(DateForms::LongTime(time), c.longTime) << c.locale.name().toStdString();
        EXPECT_EQ(DateForms::AbbreviatedDate(date), c.abbreviatedDate) << c.locale.name().toStdString();
    }
    QLocale::setDefault(QLocale::c());
}
