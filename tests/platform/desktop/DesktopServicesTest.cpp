/*
 * Drives DesktopServices::OpenURL with a shell script in the place of xdg-open and looks at what
 * the script received and what the user was told. Each test writes an opener with a chosen ending,
 * calls OpenURL, then waits in Qt's event loop, because the outcome arrives only after the opener
 * process has ended. The return value says merely whether the link was handed over; failure of the
 * opener shows up later, as a recorded alert and in the optional callback. PATH and the recorded
 * alerts are shared by all steps of a test, so loops clear the alerts before each case.
 */
#include "platform/desktop/DesktopServices.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The real services with an xdg-open of the test's own first on the PATH: it writes the
// argument it was given, exactly, into a file of the same folder and ends the way the test
// chose.
class DesktopOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        savedPath = qgetenv("PATH");
        qputenv("PATH", folder.path().toUtf8() + ":" + savedPath);
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    // Opening for writing empties the old script, so a test can call this again to change the
    // ending halfway. The argument file of an earlier run is left in place.
    void WriteOpener(const QByteArray& end)
    {
        QFile script(folder.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The argument is stored before the ending runs, so it is there even when the opener fails
        // or kills itself. printf '%s' adds no line break, which keeps the comparison exact.
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.got\"\n" + end + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    // The argument the opener got, once it has run.
    QByteArray Got() const
    {
        // Gives empty bytes both before the opener has run and while its file is still empty, so
        // callers wait for content.
        QFile got(folder.filePath("xdg-open.got"));
        return got.open(QIODevice::ReadOnly) ? got.readAll() : QByteArray();
    }
    bool WaitForAlerts(qsizetype count)
    {
        // qWaitFor keeps handling events while it waits; a blocking sleep would hold back the news
        // that the process has ended.
        return QTest::qWaitFor([&] { return alerts->requests.size() >= count; }, 10000);
    }

    QTemporaryDir folder;
    QByteArray savedPath;
    ScopedRecordingAlerts alerts;
};

TEST_F(DesktopOpener, TheLinkReachesTheOpenerByteForByte)
{
    WriteOpener("exit 0");
    // Escapes such as %5F and %41 stand for characters that need none (_ and A), so any decoding
    // or normalising on the way would change the text and fail the comparison.
    const QString url = "https://example.com/a%5Fb%7Ec?q=%41&r=~";
    EXPECT_TRUE(DesktopServices::Current().OpenURL(url, "the test page"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Got().isEmpty(); }, 10000));
    EXPECT_EQ(Got(), url.toUtf8());

    // A failing opener after it: the first alert is its own, so the first opener said nothing.
    WriteOpener("exit 3");
    EXPECT_TRUE(DesktopServices::Current().OpenURL("https://example.com/b", "the second page"));
    ASSERT_TRUE(WaitForAlerts(1));
    EXPECT_EQ(alerts->requests[0].error, "Could not open the second page.");
}

TEST_F(DesktopOpener, AnOpenerThatEndsInFailureIsSaidNamingWhatItWasToOpen)
{
    struct Case {
        QByteArray end; // xdg-open's exit status: 3 no program for it, 4 the program failed
        QString url;
        QString what;
        QString error;
        QString explanation;
    };
    const QString file = folder.filePath("Call Ann.ics");
    // The endings cover two exit codes and a death by signal, where $$ is the script's own process
    // and no exit code exists. A file address is shown to the user as a plain path with advice to
    // open it by hand; a web link is shown as given.
    const QList<Case> cases = {
        {"exit 3", "https://example.com/Telvanta%202.zip", "the update's download address",
         "Could not open the update's download address.",
         "No program on this computer opened the link \"https://example.com/Telvanta%202.zip\"."},
        {"exit 4", DesktopServices::FileURL(file), "the calendar item",
         "Could not open the calendar item.",
         "No program on this computer opened the file \"" + file
             + "\". Open it with a program of your choice."},
        {"kill -KILL $$", "https://www.velnorware.com/", "the Velnor home page",
         "Could not open the Velnor home page.",
         "No program on this computer opened the link \"https://www.velnorware.com/\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end.toStdString());
        // Without this, the alert of the previous case would satisfy WaitForAlerts(1) at once.
        alerts->requests.clear();
        WriteOpener(c.end);
        EXPECT_TRUE(DesktopServices::Current().OpenURL(c.url, c.what));
        EXPECT_TRUE(alerts->requests.isEmpty()) << "told when the opener ends, not before";
        ASSERT_TRUE(WaitForAlerts(1));
        EXPECT_EQ(alerts->requests[0].alertType, 2);
        EXPECT_EQ(alerts->requests[0].error, c.error);
        EXPECT_EQ(alerts->requests[0].explanation, c.explanation);
    }
}

TEST_F(DesktopOpener, TheCallerLearnsLaterWhetherTheLinkWasOpened)
{
    struct Case {
        QByteArray end;
        bool opened;
    };
    for (const Case& c : {Case{"exit 0", true}, Case{"exit 3", false}, Case{"exit 4", false},
                          Case{"kill -KILL $$", false}}) {
        SCOPED_TRACE(c.end.toStdString());
        alerts->requests.clear();
        WriteOpener(c.end);
        // The callback writes to this local by reference, so the wait below must see it called
        // before the loop body ends. Empty means not called yet, which a plain bool could not tell
        // from false.
        std::optional<bool> opened;
        EXPECT_TRUE(DesktopServices::Current().OpenURL("https://example.com/", "the test page",
                                                       [&](bool result) { opened = result; }));
        EXPECT_FALSE(opened.has_value()) << "not known before the opener has ended";
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.has_value(); }, 10000));
        EXPECT_EQ(*opened, c.opened);
        // Checked as soon as the callback has come, with no further wait: by then the alert of a
        // failed opener must already be recorded.
        EXPECT_EQ(alerts->requests.size(), c.opened ? 0 : 1);
    }
}

TEST_F(DesktopOpener, WithoutAnOpenerNothingIsHandedOverAndTheUserIsToldAtOnce)
{
    // Replaces the whole PATH, so an xdg-open installed on the machine cannot be found either.
    // TearDown puts it back.
    qputenv("PATH", folder.path().toUtf8()); // holds no xdg-open
    EXPECT_FALSE(DesktopServices::Current().OpenURL("https://www.velnorware.com/",
                                                    "the Velnor home page"));
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].error, "Could not open the Velnor home page.");
}

} // namespace
