#include "AppleEventFixture.h"
#include "StartupFixture.h"
#include "dialing/NotWrittenAlert.h"
#include "dialing/ProgramFolder.h"
#include "support/FullDisk.h"
#include "support/ReadOnlyFolder.h"
#include "support/StandardErrorCapture.h"
#include "support/TestFiles.h"

#include <QTest>

namespace {

// A run whose disk fills up or whose data folder is made read-only: what was on disk
// stays as it was, and the user is told once, not at every change or call.
class UnwritableFiles : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        NotWrittenAlert::told = false;
    }
    void TearDown() override
    {
        NotWrittenAlert::told = false;
        StartupTest::TearDown();
    }
};

TEST_F(UnwritableFiles, SettingsThatCannotBeSavedAreToldOnceAndTriedAgainAtEachChange)
{
    StoreSettings({"Home", "Office", "Away"}, 0);
    MainApp& mainApp = MakeApp();
    ASSERT_FALSE(AskedToQuit([&] { mainApp.Open(); }));
    const QByteArray before = TestFiles::Read(PreferencesDomain::FilePath());
    const auto savedAsCurrent = [](int index) {
        return QTest::qWaitFor(
            [index] { return PreferencesDomain().Get("CurrentLocation").toInt() == index; }, 5000);
    };

    {
        FullDisk disk(0);
        mainApp._LocationMenu_Action(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts->requests.size() == 1; }, 5000));
        mainApp._LocationMenu_Action(2);
        QTest::qWait(1000);
    }
    EXPECT_EQ(TestFiles::Read(PreferencesDomain::FilePath()), before);
    ASSERT_EQ(alerts->requests.size(), 1) << "one alert, not one per change";
    EXPECT_EQ(alerts->requests[0].error, "Your settings could not be saved.");
    EXPECT_TRUE(alerts->requests[0].explanation.contains(
        "\"" + PreferencesDomain::FilePath() + "\" (File too large)"));

    // The next change, with room again, writes them all.
    mainApp._LocationMenu_Action(1);
    EXPECT_TRUE(savedAsCurrent(1));
    EXPECT_EQ(alerts->requests.size(), 1);
}

// Close saves after the event loop has ended, where the alert that waits for the loop is
// never shown: standard error still names the file and the reason. (A folder stands in
// the file's place: a full disk would stop the capture of standard error in a file too.)
TEST_F(UnwritableFiles, RecentCallsNotSavedAtTheQuitAreToldOnStandardError)
{
    StoreSettings({"Home"}, 0);
    ASSERT_FALSE(ProgramFolder::Make().isEmpty());
    MainApp& mainApp = MakeApp();
    ASSERT_FALSE(AskedToQuit([&] { mainApp.Open(); }));
    Globals::RecentNumbers.prepend({1, "Ann Lee", "mobile", "0170 1", "A-1"});
    ASSERT_TRUE(QDir().mkdir(RecentCallsFile::Path()));

    StandardErrorCapture standardError;
    mainApp.Close();
    const QString written = standardError.Text();
    EXPECT_TRUE(written.contains("Telvanta: could not write " + RecentCallsFile::Path()
                                 + " (it is not a regular file).\n"))
        << written.toStdString();
    QDir().rmdir(RecentCallsFile::Path());
    // The alert that waited for a loop goes to this test's recorder, not to a later test.
    QCoreApplication::processEvents();
}

// Two calls while the data folder cannot be written: both are made and answered as made,
// "Recent Calls" and the call log keep what they held, and one alert names a file and the
// reason.
class UnwritableDataFolder : public UnwritableFiles {
protected:
    void SetUp() override
    {
        UnwritableFiles::SetUp();
        StoreSettings({"Home"}, 0);
        ASSERT_FALSE(ProgramFolder::Make().isEmpty());
        ASSERT_TRUE(RecentCallsFile::Write(RecentCallsFile::Path(), {{0, "555", "main", "555", ""}}));
        ASSERT_FALSE(AskedToQuit([&] { MakeApp().Open(); }));
        SetDialRules(Preferences::CurrentLocation());
        call.emplace();
        LogModule::LogEvent("Busy.");
        recentBefore = TestFiles::Read(RecentCallsFile::Path());
        logBefore = TestFiles::Read(LogModule::LogFile);
        ASSERT_FALSE(logBefore.isEmpty());
    }
    void TearDown() override
    {
        call.reset();
        UnwritableFiles::TearDown();
    }

    void DialTwiceAndExpectOneAlert()
    {
        for (const QString& number : {OwnNumber, QString("556")}) {
            const AppleEvent dial("VTLN", "DIAL", {{"----", number}, {"name", "Ann Lee"}});
            EXPECT_TRUE(app->Event_HandleAppleEvent(dial)) << number.toStdString();
            EXPECT_TRUE(alerts->requests.isEmpty()) << "the request is answered before the alert";
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts->requests.isEmpty(); }, 5000));
        QTest::qWait(200);

        ASSERT_EQ(alerts->requests.size(), 1);
        EXPECT_EQ(alerts->requests[0].error, "Your calls could not be recorded.");
        const QString explanation = alerts->requests[0].explanation;
        EXPECT_TRUE(explanation.contains("\"" + LogModule::LogFile + "\" (")
                    || explanation.contains("\"" + RecentCallsFile::Path() + "\" ("))
            << explanation.toStdString();
        EXPECT_EQ(Globals::RecentNumbers.size(), 2) << "the run keeps its calls";
        EXPECT_EQ(TestFiles::Read(RecentCallsFile::Path()), recentBefore);
        EXPECT_EQ(TestFiles::Read(LogModule::LogFile), logBefore);
    }

    FakeSoundOutputs outputs;
    ScopedRecordingAttention attention;
    std::optional<CallControlState> call;
    QByteArray recentBefore;
    QByteArray logBefore;
};

TEST_F(UnwritableDataFolder, ReadOnly)
{
    ReadOnlyFolder readOnly(ProgramFolder::Path());
    if (!readOnly.Holds())
        GTEST_SKIP() << "this system lets the test make no folder read-only (as root, that "
                        "needs the immutable attribute and CAP_LINUX_IMMUTABLE); the full "
                        "disk case tests the same telling";
    DialTwiceAndExpectOneAlert();
}

TEST_F(UnwritableDataFolder, OnAFullDisk)
{
    FullDisk disk(0);
    DialTwiceAndExpectOneAlert();
}

} // namespace
