/*
 * Presses the update check button of the preferences window and follows the check against a local
 * HTTP server. A test first sets the server's body, status or silence, then opens the window and
 * clicks. The click disables the button, shows the wheel and raises
 * AppGlobals::updateCheckInProgress at once, while the answer arrives through the event loop.
 * Results are therefore read after a wait, except where the test is about the time before the
 * answer.
 */
#include "prefswindow/PreferencesFixture.h"

#include "support/LocalHttpServer.h"
#include "support/ModalDriver.h"
#include "update/UpdateFixtures.h"
#include "update/VersionCheckClass.h"

#include <QTabWidget>

namespace {

// "Check Now" against a version file served on 127.0.0.1.
class PreferencesCheckNow : public PreferencesTest {
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        // The server is a member and so already has its address here. The variable has to be set
        // before a test starts a check.
        qputenv("TELVANTA_VERSION_URL", server.Url().toUtf8());
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a value left behind would reach later
        // tests.
        qunsetenv("TELVANTA_VERSION_URL");
        PreferencesTest::TearDown();
    }

    static bool WaitUntilIdle(const PreferencesWD& w)
    {
        // The enabled button is the sign that the check has ended. Waiting in steps of 20 ms, for
        // about 10 s at the longest, keeps the event loop running so that the reply can be
        // handled. On a timeout the result is false, which callers assert.
        for (int waited = 0; waited < 10000 && !w.CheckNowBTN->isEnabled(); waited += 20)
            QTest::qWait(20);
        return w.CheckNowBTN->isEnabled();
    }

    ScopedNetworkStatus online{true};
    LocalHttpServer server;
};

} // namespace

TEST_F(PreferencesCheckNow, RunningVersionIsUpToDate)
{
    server.body = VersionFileText(AppGlobals::kAppVersion(), AppGlobals::kAppStageVersion(),
                           AppGlobals::kAppNonReleaseVersion());
    // Starting from zero lets the non-zero value at the end prove that the completed check stored
    // its time.
    Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck, 0);
    PreferencesWD& w = Open();
    Click(w.CheckNowBTN);
    // No events are processed between the click and these lines, so the busy state must be set
    // within the click itself.
    EXPECT_FALSE(w.CheckNowBTN->isEnabled());
    EXPECT_FALSE(w.ChasingArrows1->isHidden());
    EXPECT_TRUE(AppGlobals::updateCheckInProgress);
    ASSERT_TRUE(WaitUntilIdle(w));
    EXPECT_EQ(w.StaticText11->text(), "Status: your software is up to date.");
    EXPECT_TRUE(w.ChasingArrows1->isHidden());
    EXPECT_FALSE(AppGlobals::updateCheckInProgress);
    EXPECT_NE(Preferences::TotalSeconds(Preferences::LastSWUpdateCheck), 0);
    EXPECT_EQ(beeps.Count(), 1);
}

// A check by hand that completes shows the server answers again: the daily check no longer
// waits for the retry of its failures. One that fails leaves that wait as it was.
TEST_F(PreferencesCheckNow, ACompletedCheckEndsTheWaitOfFailedDailyChecks)
{
    const QDateTime retry = QDateTime::currentDateTimeUtc().addSecs(4 * 3600);
    struct Case {
        const char* what;
        int status;
        bool waitEnds;
    };
    const QList<Case> cases = {{"server error", 500, false}, {"up to date", 200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both values are set again for each case, so the successful check does not depend on what
        // the failed one left.
        Preferences::SWUpdateFailures = 3;
        Preferences::SetTotalSeconds(Preferences::SWUpdateRetryTime, Preferences::TotalSeconds(retry));
        server.status = c.status;
        server.body = VersionFileText(AppGlobals::kAppVersion(), AppGlobals::kAppStageVersion(),
                                      AppGlobals::kAppNonReleaseVersion());
        PreferencesWD& w = Open();
        Click(w.CheckNowBTN);
        ASSERT_TRUE(WaitUntilIdle(w));
        EXPECT_EQ(Preferences::SWUpdateFailures, c.waitEnds ? 0 : 3);
        EXPECT_EQ(Preferences::SWUpdateRetryTime,
                  c.waitEnds ? QDateTime::fromSecsSinceEpoch(0, Qt::UTC) : retry);
        CloseWindow();
    }
}

TEST_F(PreferencesCheckNow, MissingFileIsAnUnknownErrorWithItsStatus)
{
    // The HTTP status is passed on as the result code: 404 has no text of its own and is shown in
    // brackets. A failed check leaves the stored time at zero.
    server.status = 404;
    Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck, 0);
    PreferencesWD& w = Open();
    Click(w.CheckNowBTN);
    ASSERT_TRUE(WaitUntilIdle(w));
    EXPECT_EQ(w.StaticText11->text(), "Status: unknown error. (404)");
    EXPECT_EQ(Preferences::TotalSeconds(Preferences::LastSWUpdateCheck), 0);
}

TEST_F(PreferencesCheckNow, NewerVersionShowsTheUpdateFoundWindow)
{
    server.body = VersionFileText(AppGlobals::kAppVersion() + 10, 0, 0, "https://example.com/T.zip", "Telvanta 9.9");
    PreferencesWD& w = Open();
    QString shown;
    // The driver must exist before the click, because it is what meets the results window. The
    // loop then waits for the driver and not for the button.
    ModalDriver driver([&](QWidget* window) { shown = window->metaObject()->className(); });
    Click(w.CheckNowBTN);
    for (int waited = 0; waited < 10000 && !driver.acted(); waited += 20)
        QTest::qWait(20);
    EXPECT_EQ(shown, "VersionCheckResultsWD");
    EXPECT_EQ(AppGlobals::SWupdateTitle, "Telvanta 9.9");
    EXPECT_EQ(AppGlobals::SWupdateURL, "https://example.com/T.zip");
    EXPECT_TRUE(w.CheckNowBTN->isEnabled());
    EXPECT_FALSE(AppGlobals::updateCheckInProgress);
}

TEST_F(PreferencesCheckNow, ClosingTheWindowEndsACheckThatHasNotAnswered)
{
    server.silent = true;
    PreferencesWD& w = Open();
    Click(w.CheckNowBTN);
    // Gives the request time to go out, so that the window is closed on a check that is really
    // waiting.
    QTest::qWait(200);
    ASSERT_TRUE(AppGlobals::updateCheckInProgress);
    CloseWindow();
    EXPECT_FALSE(AppGlobals::updateCheckInProgress);
    server.silent = false;
    // A late answer gets its chance to arrive here; if the closed window still handled it, a beep
    // would be counted.
    QTest::qWait(200);
    EXPECT_EQ(beeps.Count(), 0);
    EXPECT_FALSE(AppGlobals::updateCheckInProgress);
}

TEST_F(PreferencesCheckNow, ProgressWheelTurnsWhileTheCheckRunsAndStopsAfter)
{
    server.silent = true;
    server.body = VersionFileText(AppGlobals::kAppVersion(), AppGlobals::kAppStageVersion(),
                                  AppGlobals::kAppNonReleaseVersion());
    PreferencesWD& w = Open();
    // isVisible() is true just for a widget whose tab is in front, so the wheel's page is selected
    // first. The tests that use isHidden() need no such step.
    w.PagePanel1->setCurrentIndex(4);
    EXPECT_FALSE(w.ChasingArrows1->isVisible()) << "nothing shows while idle";
    EXPECT_FALSE(w.ChasingArrows1->IsTurning());

    Click(w.CheckNowBTN);
    EXPECT_TRUE(w.ChasingArrows1->isVisible());
    EXPECT_TRUE(w.ChasingArrows1->IsTurning());
    const int head = w.ChasingArrows1->Head();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.ChasingArrows1->Head() != head; }))
        << "the wheel goes round while the answer is awaited";
    ASSERT_FALSE(w.CheckNowBTN->isEnabled());

    // Releases the answer that the silent server has kept back since the click.
    server.AnswerHeld();
    ASSERT_TRUE(WaitUntilIdle(w));
    EXPECT_FALSE(w.ChasingArrows1->isVisible());
    EXPECT_FALSE(w.ChasingArrows1->IsTurning());
}
