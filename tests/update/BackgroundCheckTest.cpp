/*
 * Checks when the timer for background update checks starts a request and what each outcome leaves
 * in the settings. The first tests call the rules directly with given times; the rest use a
 * fixture that ticks a real timer under a clock set by the test, against a local server. A tick
 * that starts a check raises a global flag, the answer is handled while the test runs the event
 * loop, and the flag falls when the check has ended. A completed check stamps its time and clears
 * the failure count; a failed one leaves the stamp, counts up and sets a retry time.
 */
#include "UpdateFixtures.h"
#include "platform/files/PreferencesDomain.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "support/CurrentLocationScope.h"
#include "support/LocalHttpServer.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"
#include "support/RecordingAttention.h"
#include "update/UpdateRetry.h"
#include "update/VersionCheckCron.h"
#include "update/VersionCheckResultsWD.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The present moment in all these tests. Being fixed and in UTC, it keeps the day arithmetic free
// of the real clock and of daylight saving.
const QDateTime Base = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// Lies long before Base, so as a retry time it has already passed and holds nothing back.
const QDateTime NoRetry = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);

// The limit is strict: 86400 seconds since the last check are too few, one millisecond more is
// enough. A running check outweighs any age.
TEST(VersionCheckTick, StartsACheckOnlyAfterMoreThanADayAndWhenNoneRuns)
{
    struct Case {
        const char* what;
        // Negative values put the last check after Base, except -1, which stands for a day and a
        // millisecond because whole seconds cannot express that.
        qint64 secondsSinceLast;
        bool inProgress;
        bool due;
    };
    const QList<Case> cases = {
        {"a minute", 60, false, false},
        {"exactly a day", 86400, false, false},
        {"a day and a second", 86401, false, true},
        {"a day and a millisecond", -1, false, true},
        {"a year", 365 * 86400, false, true},
        {"a year, a check running", 365 * 86400, true, false},
        // Stamped by a clock that was ahead and has been set right since: trusted, it would
        // hold off every check until the clock caught up.
        {"last check an hour in the future", -3600, false, true},
        {"last check three days in the future", -3 * 86400, false, true},
        {"last check a year in the future", -365 * 86400, false, true},
        {"last check in the future, a check running", -365 * 86400, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QDateTime last = c.secondsSinceLast == -1 ? Base.addSecs(-86400).addMSecs(-1)
                                                        : Base.addSecs(-c.secondsSinceLast);
        EXPECT_EQ(VersionCheckCron::IsCheckDue(Base, last, NoRetry, c.inProgress), c.due);
    }
    // The epoch as the last check means that there has been none, and a check is due at once.
    EXPECT_TRUE(VersionCheckCron::IsCheckDue(Base, QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
                                             NoRetry, false))
        << "never checked";
}

TEST(VersionCheckTick, AFailedCheckWaitsForItsRetryTimeUnlessThatIsBeyondTheLongestWait)
{
    struct Case {
        const char* what;
        // Seconds from Base to the retry time; zero or less means that the wait is over.
        qint64 retryIn;
        bool due;
    };
    const QList<Case> cases = {
        {"no wait", -1'000'000'000, true},
        {"retry time reached", 0, true},
        {"retry time passed", -60, true},
        {"a second to wait", 1, false},
        {"an hour to wait", 3600, false},
        {"a day to wait, the longest", 86400, false},
        // Set by a clock that was ahead, or read from a damaged file.
        {"more than a day to wait", 86401, true},
        {"a year to wait", 365 * 86400, true},
    };
    // Two days old, so the stamp alone would make a check due and the retry time decides each
    // case.
    const QDateTime lastCheck = Base.addSecs(-2 * 86400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VersionCheckCron::IsCheckDue(Base, lastCheck, Base.addSecs(c.retryIn), false), c.due);
    }
}

TEST(UpdateRetry, WaitsAnHourDoubledAtEachFailureInARowAtMostADay)
{
    // The wait is 3600 seconds doubled for each failure after the first: the fifth gives 57600,
    // and the sixth would give 115200 but is cut to 86400. Two thousand million failures must give
    // the cap too, so the doubling may not run on until it overflows. Counts below 1 are treated
    // as 1.
    const QList<std::pair<qint32, qint64>> waits = {
        {1, 3600},   {2, 7200},   {3, 14400},  {4, 28800},   {5, 57600},
        {6, 86400},  {7, 86400},  {40, 86400}, {2'000'000'000, 86400},
        {0, 3600},   {-5, 3600}, // a count from a damaged file
    };
    for (const auto& [failures, wait] : waits)
        EXPECT_EQ(UpdateRetry::WaitAfter(failures), wait) << failures << " failures";
}

// The program's update timer with a fixed clock, its background checks going to a server
// on 127.0.0.1 through TELVANTA_VERSION_URL.
class BackgroundCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before SetLastCheck below overwrites the setting; TearDown puts the value
        // back.
        savedLastCheck = Preferences::LastSWUpdateCheck;
        qputenv("TELVANTA_VERSION_URL", server.Url().toUtf8());
        // Reads the member at each call, so a test moves the time by assigning to it.
        cron.Now = [this] { return now; };
        SetNoRetry();
        // With no retry time and a stamp two days old, a check is due in every test that does not
        // change these.
        SetLastCheck(Base.addSecs(-2 * 86400));
        AppGlobals::updateCheckInProgress = false;
        AppGlobals::SWupdateTitle = AppGlobals::SWupdateText = AppGlobals::SWupdateURL = QString();
    }
    // The environment variable, the flag and the settings belong to the whole process and would
    // otherwise reach the tests that follow.
    void TearDown() override
    {
        qunsetenv("TELVANTA_VERSION_URL");
        Preferences::LastSWUpdateCheck = savedLastCheck;
        AppGlobals::updateCheckInProgress = false;
        SetNoRetry();
    }

    static void SetNoRetry()
    {
        Preferences::SetTotalSeconds(Preferences::SWUpdateRetryTime, 0);
        Preferences::SWUpdateFailures = 0;
    }

    static void SetLastCheck(const QDateTime& when)
    {
        Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck, Preferences::TotalSeconds(when));
    }
    static QDateTime LastCheck() { return Preferences::LastSWUpdateCheck; }
    // Runs the event loop, without which no answer would be handled and the flag would stay up.
    // Gives false after 15 seconds.
    bool WaitForFlagCleared()
    {
        return QTest::qWaitFor([] { return !AppGlobals::updateCheckInProgress; }, 15000);
    }

    // One tick at the clock's time `at`; answers whether it started a check.
    bool TickAt(const QDateTime& at)
    {
        now = at;
        cron.Action();
        // Also true when an earlier check is still running, so a caller that wants to know about
        // this tick must have waited for the flag to fall first.
        return AppGlobals::updateCheckInProgress;
    }

    // Makes the tests independent of whether the machine is connected.
    ScopedNetworkStatus network{true};
    CurrentLocationScope location;
    LocalHttpServer server;
    // Declared after the server and so destroyed before it.
    VersionCheckCron cron;
    QDateTime now = Base;
    QDateTime savedLastCheck;
};

// A version that is the same or older completes the check; an unreadable file or an HTTP error
// counts as a failure. Both kinds bring the flag down.
TEST_F(BackgroundCheck, UpToDateStampsTheCheckAndFailuresLeaveTheStamp)
{
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        bool stamped;
    };
    const QList<Case> cases = {
        {"same version", 200, VersionFileText(AppGlobals::kAppVersion(), AppGlobals::kAppStageVersion(),
                                              AppGlobals::kAppNonReleaseVersion()),
         true},
        {"older version", 200, VersionFileText(AppGlobals::kAppVersion() - 1, 9, 9), true},
        {"malformed file", 200, "not a version file", false},
        {"not found", 404, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.requests.clear();
        server.status = c.status;
        server.body = c.body;
        SetLastCheck(Base.addSecs(-2 * 86400));
        // Without this the failure of one case would delay the next and add to its count.
        SetNoRetry();

        cron.Action();
        EXPECT_TRUE(AppGlobals::updateCheckInProgress);
        // No event has been handled since the first tick, so the check is certainly still running
        // when this one comes.
        cron.Action();
        ASSERT_TRUE(WaitForFlagCleared());

        EXPECT_EQ(server.requests.size(), 1) << "a running check keeps the next tick from starting one";
        if (c.stamped)
            EXPECT_EQ(LastCheck(), Base) << "stamped by the timer's clock";
        else
            EXPECT_EQ(LastCheck(), Base.addSecs(-2 * 86400)) << "a later tick tries again";
        EXPECT_EQ(Preferences::SWUpdateFailures, c.stamped ? 0 : 1);
    }
}

// A failing server (HTTP 500) is asked again after an hour, then after two, four, ...,
// never more than a day later, not once a minute; and the wait outlasts a restart.
TEST_F(BackgroundCheck, AFailedCheckIsRetriedAfterAGrowingWaitThatARestartKeeps)
{
    server.status = 500;
    QDateTime failedAt = Base;
    // The last value stands twice to show that the wait stops growing at a day.
    const QList<qint64> waits = {3600, 7200, 14400, 28800, 57600, 86400, 86400};
    for (const qint64 wait : waits) {
        SCOPED_TRACE(wait);
        server.requests.clear();
        // Ticks at exactly the retry time, which is already late enough.
        ASSERT_TRUE(TickAt(failedAt));
        ASSERT_TRUE(WaitForFlagCleared());
        EXPECT_EQ(server.requests.size(), 1);
        // The two early ticks send nothing and leave the count and the retry time alone, so the
        // failure at the start of the round still sets the wait.
        EXPECT_FALSE(TickAt(failedAt.addSecs(60))) << "not at the next minute";
        EXPECT_FALSE(TickAt(failedAt.addSecs(wait - 1)));
        EXPECT_EQ(server.requests.size(), 1);
        // The next failure happens the moment this wait ends, which makes the failures follow each
        // other without a gap.
        failedAt = failedAt.addSecs(wait);
    }
    // Seven failures have not moved the stamp.
    EXPECT_EQ(LastCheck(), Base.addSecs(-2 * 86400));

    // A restart: the settings are written at the quit and read at the next start.
    Preferences::Save();
    // Wipes the values in memory, so the wait found below can have come only from the saved file.
    SetNoRetry();
    Preferences::Load();
    // The file has served its purpose once it is loaded, and must not stay behind for other tests.
    QFile::remove(PreferencesDomain::FilePath());
    EXPECT_FALSE(TickAt(failedAt.addSecs(-60))) << "the wait is kept across a restart";
    EXPECT_TRUE(TickAt(failedAt));
    ASSERT_TRUE(WaitForFlagCleared());

    // A server that answers again ends the wait: the next check comes a day later.
    server.status = 200;
    server.body = VersionFileText(AppGlobals::kAppVersion(), AppGlobals::kAppStageVersion(),
                                  AppGlobals::kAppNonReleaseVersion());
    // The check just made was the eighth failure and waits a day, so this is the first moment at
    // which another may start.
    const QDateTime answered = failedAt.addSecs(86400);
    ASSERT_TRUE(TickAt(answered));
    ASSERT_TRUE(WaitForFlagCleared());
    EXPECT_EQ(LastCheck(), answered);
    EXPECT_EQ(Preferences::SWUpdateFailures, 0);
    EXPECT_FALSE(TickAt(answered.addSecs(3600)));
    server.status = 500;
    // One second more than a day after the completed check. The server fails again here, which
    // starts a new row of failures.
    EXPECT_TRUE(TickAt(answered.addSecs(86401)));
    ASSERT_TRUE(WaitForFlagCleared());
    // Eight failures came before the answer. Had the count been kept, this ninth one would wait
    // 86400 seconds instead of 3600.
    EXPECT_EQ(Preferences::TotalSeconds(Preferences::SWUpdateRetryTime),
              Preferences::TotalSeconds(answered.addSecs(86401 + 3600)))
        << "the first failure after a completed check waits an hour again";
}

// A retry time far ahead, as a clock that was ahead leaves it in the settings, does not
// hold off the check for longer than the longest wait.
TEST_F(BackgroundCheck, ARetryTimeBeyondTheLongestWaitIsNotTrusted)
{
    // Nine failures justify a wait of a day at the most, while the retry time set next is a year
    // away. The stamp is two days old, so nothing else could hold the check back.
    Preferences::SWUpdateFailures = 9;
    Preferences::SetTotalSeconds(Preferences::SWUpdateRetryTime,
                                 Preferences::TotalSeconds(Base.addYears(1)));
    EXPECT_TRUE(TickAt(Base));
    ASSERT_TRUE(WaitForFlagCleared());
    EXPECT_EQ(server.requests.size(), 1);
}

// The clock was ahead when the last check completed and has been set right since.
TEST_F(BackgroundCheck, ALastCheckStampedInTheFutureDoesNotHoldOffTheCheck)
{
    server.body = VersionFileText(AppGlobals::kAppVersion(), AppGlobals::kAppStageVersion(),
                                  AppGlobals::kAppNonReleaseVersion());
    for (const QDateTime& stamped : {Base.addSecs(3 * 86400), Base.addYears(1)}) {
        SetLastCheck(stamped);
        EXPECT_TRUE(TickAt(Base));
        ASSERT_TRUE(WaitForFlagCleared());
        EXPECT_EQ(LastCheck(), Base) << "the new stamp is the present time";
        // This holds because the check replaced the future stamp by Base: 60 seconds later less
        // than a day has passed.
        EXPECT_FALSE(TickAt(Base.addSecs(60))) << "and the next check comes a day later";
    }
    // One request for each of the two stamps and none for the ticks a minute later.
    EXPECT_EQ(server.requests.size(), 2);
}

// A server that takes no answer: the request's time-out reports, and the request then waits
// as long again for a late answer. Until that wait is over the check is under way, and no
// tick starts a second request beside it, whatever the clock says.
TEST_F(BackgroundCheck, NoSecondRequestWhileATimedOutOneAwaitsItsLateAnswer)
{
    server.silent = true;
    // Shortened to keep the test quick, and scaled like the waits below so that a slow run keeps
    // the same proportions.
    cron.siteTimeout = 1000 * TELVANTA_TEST_TIME_SCALE;
    ASSERT_TRUE(TickAt(Base));
    // Waits for the failure count and not for the flag, since the flag is still up after the
    // time-out.
    ASSERT_TRUE(QTest::qWaitFor([] { return Preferences::SWUpdateFailures == 1; },
                                15000 * TELVANTA_TEST_TIME_SCALE))
        << "the time-out counts as a failed check";
    EXPECT_TRUE(AppGlobals::updateCheckInProgress) << "a late answer can still come";
    // Two days on, both the stamp and the retry time of an hour would allow a check, so the flag
    // alone prevents it. The answer is true because of the first check; the request count below
    // shows that there was no second.
    EXPECT_TRUE(TickAt(Base.addSecs(2 * 86400))) << "still the same check";
    ASSERT_TRUE(QTest::qWaitFor([] { return !AppGlobals::updateCheckInProgress; },
                                15000 * TELVANTA_TEST_TIME_SCALE));
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(Preferences::SWUpdateFailures, 1) << "one failed check, counted once";

    EXPECT_TRUE(TickAt(Base.addSecs(2 * 86400))) << "once it has ended, a check may start";
    // The request must have reached the server before there is anything held to answer.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests.size() == 2; },
                                15000 * TELVANTA_TEST_TIME_SCALE));
    // Lets the second check end before the fixture is taken down.
    server.AnswerHeld();
    ASSERT_TRUE(WaitForFlagCleared());
}

TEST_F(BackgroundCheck, ATickWithinADayStartsNothing)
{
    SetLastCheck(Base.addSecs(-86400));
    cron.Action();
    // Gives a request started by mistake the time to reach the server, where the next lines would
    // see it.
    QTest::qWait(100);
    EXPECT_FALSE(AppGlobals::updateCheckInProgress);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(BackgroundCheck, WithoutANetworkEachTickEndsAtOnce)
{
    ScopedNetworkStatus offline(false);
    cron.Action();
    // Read straight after the tick, with no event handled in between: the check ended within the
    // call itself.
    EXPECT_FALSE(AppGlobals::updateCheckInProgress);
    EXPECT_EQ(LastCheck(), Base.addSecs(-2 * 86400));
    EXPECT_EQ(Preferences::SWUpdateFailures, 0) << "no request was made: the next tick tries again";
    QTest::qWait(100);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(BackgroundCheck, AFoundUpdateComesToTheFrontAndShowsTheWindow)
{
    ScopedRecordingAttention attention;
    attention->frontmost = false;
    // One version higher than the running program, whatever that is, so it counts as an update.
    // The markup and the line break have to reach the window unchanged.
    server.body = VersionFileText(AppGlobals::kAppVersion() + 1, 0, 0, "https://example.com/new.zip",
                                  "<b>Telvanta 9</b>", "Line one\nLine two");
    bool stampedWhileShowing = false;
    bool flagSetWhileShowing = false;
    QString shownTitle;
    QString shownText;
    // Has to exist before the tick. The values are copied out while the window is open, to be
    // compared after it has closed.
    ModalDriver driver([&](QWidget* window) {
        shownTitle = window->findChild<QLabel*>("StaticText1")->text();
        shownText = window->findChild<QPlainTextEdit*>("EditField1")->toPlainText();
        stampedWhileShowing = LastCheck() == Base;
        flagSetWhileShowing = AppGlobals::updateCheckInProgress;
        // A tick during the showing must start nothing; the single request counted below confirms
        // it.
        cron.Action();
    });
    cron.Action();
    ASSERT_TRUE(WaitForFlagCleared());

    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(shownTitle, "<b>Telvanta 9</b>");
    EXPECT_EQ(shownText, "Line one\nLine two");
    EXPECT_EQ(AppGlobals::SWupdateURL, "https://example.com/new.zip");
    EXPECT_TRUE(stampedWhileShowing);
    EXPECT_TRUE(flagSetWhileShowing) << "no check starts while the window is open";
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(attention->events->contains("front"));
}

} // namespace
