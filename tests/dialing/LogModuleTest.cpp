/*
 * Checks the call log against the real file on disk: what a record looks like, which text may
 * enter it, and what happens when the file or its folder cannot be written. Each test starts from
 * a removed log folder, writes through the static log functions, then reads the file back itself,
 * so the result does not rest on the module's own reader. Records are lines of tab-separated
 * fields, with date and time first. The module's remembered path and the alert's told flag outlive
 * a test, so the code resets both. Alerts arrive through the event loop, which the tests run by
 * hand before counting them.
 */
#include "dialing/LogModule.h"
#include "dialing/NotWrittenAlert.h"
#include "dialing/ProgramFolder.h"
#include "platform/files/FileLocations.h"
#include "shell/DateForms.h"
#include "support/FullDisk.h"
#include "support/ReadOnlyFolder.h"
#include "support/RecordingAlerts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The helpers are static and keep nothing between calls: each one reads the file afresh, so a test
// sees the log as it is on disk at that moment.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two removals are needed because the name may be a folder or, after a test that put a
        // plain file there and stopped early, a file. Removing a folder does nothing to a file,
        // and the reverse.
        QDir(FileLocations::ApplicationSupport() + "/Velnor").removeRecursively();
        QFile::remove(FileLocations::ApplicationSupport() + "/Velnor");
        // The path is static and would survive from the previous test; emptied, it makes the
        // module find its folder and file again.
        LogModule::LogFile.clear();
    }

    // Spelled out here instead of asking the module, so that a wrong location in the module shows
    // up as a difference.
    static QString Path() { return FileLocations::ApplicationSupport() + "/Velnor/Telvanta/Telvanta.log"; }

    // A missing file and an empty one both give an empty array. Tests that care about the
    // difference ask QFileInfo as well.
    static QByteArray Bytes()
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList Lines()
    {
        // Splitting "a\nb\n" gives "a", "b" and "", so the last piece must be empty and is taken
        // off. An empty file gives one empty piece and thus no lines, while an unfinished record
        // fails the expectation.
        QStringList lines = QString::fromUtf8(Bytes()).split('\n');
        EXPECT_EQ(lines.takeLast(), "") << "every record ends with a line end";
        return lines;
    }

    // Runs write and checks that the line's date and time fields are those of a moment
    // during the write, in the user's forms.
    static QStringList Written(const std::function<void()>& write)
    {
        // The clock may tick during the write: with 12:00:00 before and 12:00:01 after, either
        // time is right. Date and time are compared separately, which also covers a write across
        // midnight.
        const QDateTime before = QDateTime::currentDateTime();
        write();
        const QDateTime after = QDateTime::currentDateTime();
        const QStringList lines = Lines();
        // last() on an empty list is not allowed; the empty result then fails the caller's
        // comparison.
        if (lines.isEmpty())
            return {};
        const QStringList fields = lines.last().split('\t');
        EXPECT_GE(fields.size(), 2);
        if (fields.size() >= 2) {
            EXPECT_TRUE(fields[0] == DateForms::ShortDate(before.date()) || fields[0] == DateForms::ShortDate(after.date()));
            EXPECT_TRUE(fields[1] == DateForms::LongTime(before.time()) || fields[1] == DateForms::LongTime(after.time()));
        }
        // Drops the date and time just checked, leaving the fields that the caller can compare
        // with fixed text.
        return fields.mid(2);
    }
};

} // namespace

TEST_F(LogFile, FirstLineMakesTheFoldersAndTheFile)
{
    // This has to come before the first write, since it shows that reading a log that does not
    // exist gives empty text and has no side effect.
    EXPECT_EQ(LogModule::LogGet(), "") << "nothing written yet";
    EXPECT_FALSE(QFileInfo::exists(Path())) << "reading does not create the file";
    LogModule::LogEvent("Busy.");
    EXPECT_EQ(LogModule::LogFile, Path());
    EXPECT_TRUE(QFileInfo(Path()).isFile());
}

TEST_F(LogFile, CallEventAndMarkLines)
{
    // The name gets the prefix "Dial " and the number a field of its own, whereas an event below
    // is a single field of unchanged text.
    EXPECT_EQ(Written([] { LogModule::LogCall("Ann Smith (mobile)", "001705551234"); }),
              QStringList({"Dial Ann Smith (mobile)", "001705551234"}));
    EXPECT_EQ(Written([] { LogModule::LogEvent("Switched location from Home to Office"); }),
              QStringList({"Switched location from Home to Office"}));

    const QDateTime before = QDateTime::currentDateTime();
    LogModule::LogMark();
    const QDateTime after = QDateTime::currentDateTime();
    // A mark has no date and time fields, so it cannot go through Written and is compared as a
    // whole line.
    const QString mark = Lines().last();
    EXPECT_TRUE(mark == "===== " + DateForms::AbbreviatedDate(before.date()) + " ===== "
                           + DateForms::LongTime(before.time()) + " ====="
                || mark == "===== " + DateForms::AbbreviatedDate(after.date()) + " ===== "
                               + DateForms::LongTime(after.time()) + " =====")
        << mark.toStdString();
    EXPECT_FALSE(mark.contains('\t'));

    // One call, one event and one mark: each added exactly one line, and none replaced an earlier
    // one.
    EXPECT_EQ(Lines().size(), 3);
    EXPECT_EQ(LogModule::LogGet(), QString::fromUtf8(Bytes()));
}

TEST_F(LogFile, NoTextCanSplitOrForgeARecord)
{
    struct Case {
        QString label, number, expectedLabel, expectedNumber;
    };
    // Each control character or Unicode line separator becomes one space, without merging: "\r\n"
    // leaves two spaces, and the four characters of the last case leave four. The second case
    // would otherwise show up as a further call, complete with its own date and time.
    const QList<Case> cases = {
        {"Ann\t(mobile)", "555\t1", "Dial Ann (mobile)", "555 1"},
        {"Ann\r\n01.01.07\t12:00:00\tDial Bob", "555", "Dial Ann  01.01.07 12:00:00 Dial Bob", "555"},
        {"Ann\rBob", "555\n666", "Dial Ann Bob", "555 666"},
        {QString("Ann") + QChar(0x1B) + QChar(0x85) + QChar(0x2028) + QChar(0x2029) + "Bob", "5",
         "Dial Ann    Bob", "5"},
    };
    for (const Case& c : cases) {
        // Empties the log so that the count below covers this case's two records alone.
        LogModule::LogClear();
        LogModule::LogCall(c.label, c.number);
        LogModule::LogEvent(c.label);
        const QStringList lines = Lines();
        ASSERT_EQ(lines.size(), 2) << c.label.toStdString();
        EXPECT_EQ(lines[0].split('\t').mid(2), QStringList({c.expectedLabel, c.expectedNumber}));
        // The event holds the same cleaned label without the five characters of "Dial ", so mid(5)
        // turns the expected call text into the expected event text.
        EXPECT_EQ(lines[1].split('\t').mid(2), QStringList{c.expectedLabel.mid(5)});
    }
}

TEST_F(LogFile, TextIsUtf8)
{
    LogModule::LogCall(QString::fromUtf8("Zoë Łukasz (Büro)"), "+49 30 1");
    // Compares raw bytes, for example C3 AB for ë and C5 81 for Ł, because decoding the file first
    // could hide a wrong encoding.
    EXPECT_TRUE(Bytes().contains(QByteArray("\tDial Zo\xC3\xAB \xC5\x81ukasz (B\xC3\xBCro)\t+49 30 1\n")));
    EXPECT_TRUE(LogModule::LogGet().contains(QString::fromUtf8("Zoë Łukasz")));
}

TEST_F(LogFile, ClearLeavesAnEmptyFile)
{
    LogModule::LogClear();
    EXPECT_TRUE(QFileInfo(Path()).isFile()) << "clearing creates a missing file";
    EXPECT_EQ(LogModule::LogGet(), "");
    LogModule::LogEvent("Busy.");
    LogModule::LogEvent("ERROR.");
    LogModule::LogClear();
    EXPECT_EQ(QFileInfo(Path()).size(), 0);
    EXPECT_EQ(LogModule::LogGet(), "");
}

TEST_F(LogFile, FileDeletedDuringTheRunComesBackWithTheNextLine)
{
    // After this write the module already remembers the path, so the next one shows that a
    // remembered path does not make it rely on the file still being there.
    LogModule::LogEvent("Busy.");
    ASSERT_TRUE(QFile::remove(Path()));
    LogModule::LogEvent("ERROR.");
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("\tERROR."));
}

// A program folder that cannot be had: nothing is written anywhere, the user hears of it
// once, naming the folder that is in the way and why, and every operation tries again.
TEST_F(LogFile, FileNamedLikeTheCompanyFolderStopsLoggingAndIsToldOnce)
{
    ScopedRecordingAlerts alerts;
    // The flag is static and holds back further alerts once set; left over from elsewhere, it
    // would leave this test without its one request.
    NotWrittenAlert::told = false;
    // Opening a file for writing does not create its parent folders, so the blocker needs this one
    // to exist.
    QDir().mkpath(FileLocations::ApplicationSupport());
    QFile blocker(FileLocations::ApplicationSupport() + "/Velnor");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogModule::LogCall("Ann", "555");
    LogModule::LogEvent("Busy.");
    LogModule::LogMark();
    ProgramFolder::Failure failure;
    // Logging calls return nothing to check here, but clearing reports its failure, with the
    // blocking path rather than the log's own.
    EXPECT_FALSE(LogModule::LogClear(&failure));
    EXPECT_EQ(failure.path, blocker.fileName());
    EXPECT_EQ(failure.reason, "it is not a folder");
    EXPECT_EQ(LogModule::LogGet(), "");
    EXPECT_TRUE(LogModule::LogFile.isEmpty());
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0);

    // Five operations have failed by now; running the queued events must still deliver a single
    // request.
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].error, "Your calls could not be recorded.");
    EXPECT_TRUE(alerts->requests[0].explanation.contains(
        "\"" + blocker.fileName() + "\" (it is not a folder)"))
        << alerts->requests[0].explanation.toStdString();

    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    LogModule::LogEvent("Busy.");
    EXPECT_EQ(LogModule::LogFile, Path()) << "the next operation tries again";
    EXPECT_EQ(Lines().size(), 1);
    NotWrittenAlert::told = false;
}

// A log that cannot be emptied keeps every byte, and the caller learns which file and why.
// The next clear, once nothing stands in the way, empties it.
TEST_F(LogFile, ClearThatFailsKeepsTheLogAndSaysWhy)
{
    bool readOnlySkipped = false;
    for (const bool readOnlyFolder : {false, true}) {
        SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "a folder in the log's place");
        LogModule::LogEvent("Busy.");
        const QByteArray before = Bytes();
        ASSERT_FALSE(before.isEmpty());
        const QString moved = Path() + ".moved";
        {
            // The optional lets only the second pass have a read-only folder, and the end of the
            // block destroys it before the clear that must succeed.
            std::optional<ReadOnlyFolder> readOnly;
            if (readOnlyFolder) {
                readOnly.emplace(QFileInfo(Path()).path());
                readOnlySkipped = !readOnly->Holds();
                if (readOnlySkipped)
                    continue;
            } else {
                // The log is set aside, not deleted, so that its bytes can be compared once the
                // folder in its place is gone.
                ASSERT_TRUE(QFile::rename(Path(), moved));
                ASSERT_TRUE(QDir().mkdir(Path()));
            }
            ProgramFolder::Failure failure;
            EXPECT_FALSE(LogModule::LogClear(&failure));
            EXPECT_EQ(failure.path, Path());
            // Root is stopped by the immutable attribute, others by the permissions.
            if (readOnlyFolder)
                EXPECT_TRUE(failure.reason == "Operation not permitted" || failure.reason == "Permission denied")
                    << failure.reason.toStdString();
            else
                EXPECT_EQ(failure.reason, "Is a directory");
        }
        if (!readOnlyFolder) {
            // The folder has to go first, because QFile::rename does not replace an existing
            // entry.
            ASSERT_TRUE(QDir().rmdir(Path()));
            ASSERT_TRUE(QFile::rename(moved, Path()));
        }
        EXPECT_EQ(Bytes(), before);
        EXPECT_TRUE(LogModule::LogClear());
        EXPECT_EQ(Bytes(), "");
    }
    // Skipping waits until after the loop, so the case with a folder in the log's place is checked
    // on every system.
    if (readOnlySkipped)
        GTEST_SKIP() << "this system lets the test make no folder read-only (as root, that "
                        "needs the immutable attribute and CAP_LINUX_IMMUTABLE)";
}

// A disk that fills up in the middle of a record: the record is left out whole, so the file
// still ends with the previous one, and the next record, once there is room again, starts
// on a line of its own. The user hears of it once.
TEST_F(LogFile, ARecordThatDoesNotFitIsLeftOutWholeAndTold)
{
    ScopedRecordingAlerts alerts;
    NotWrittenAlert::told = false;
    LogModule::LogEvent("Busy.");
    const QByteArray before = Bytes();
    {
        // Leaves room for 12 more bytes. "Dial Ann Lee (mobile)" alone takes 21 and "Connection
        // closed." 18, so both records start to fit but cannot be finished.
        FullDisk disk(before.size() + 12);
        LogModule::LogCall("Ann Lee (mobile)", "0170 1234567");
        EXPECT_EQ(Bytes(), before);
        LogModule::LogEvent("Connection closed.");
        EXPECT_EQ(Bytes(), before);
    }
    // The limit ended with the block. Had part of a record stayed behind, this one would be joined
    // to it and the line count or fields below would differ.
    LogModule::LogEvent("ERROR.");
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].split('\t').mid(2), QStringList{"Busy."});
    EXPECT_EQ(lines[1].split('\t').mid(2), QStringList{"ERROR."});

    EXPECT_TRUE(alerts->requests.isEmpty()) << "the alert waits for the event loop";
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].error, "Your calls could not be recorded.");
    EXPECT_TRUE(alerts->requests[0].explanation.contains("\"" + Path() + "\" (File too large)"))
        << alerts->requests[0].explanation.toStdString();
    NotWrittenAlert::told = false;
}
