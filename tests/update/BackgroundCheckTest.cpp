#include "UpdateFixtures.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "support/CurrentLocationScope.h"
#include "support/LocalHttpServer.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"
#include "support/RecordingAttention.h"
#include "update/VersionCheckCron.h"
#include "update/VersionCheckResultsWD.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDateTime Base = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

TEST(VersionCheckTick, StartsACheckOnlyAfterMoreThanADayAndWhenNoneRuns)
{
    struct Case {
        const char* what;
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
        {"last check in the future", -3600, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QDateTime last = c.secondsSinceLast == -1 ? Base.addSecs(-86400).addMSecs(-1)
                                                        : Base.addSecs(-c.secondsSinceLast);
        EXPECT_EQ(VersionCheckCron::IsCheckDue(Base, last, c.inProgress), c.due);
    }
    EXPECT_TRUE(VersionCheckCron::IsCheckDue(Base, QDateTime::fromSecsSinceEpoch(0, Qt::UTC), false))
        << "never checked";
}

// The program's update timer with a fixed clock, its background checks going to a server
// on 127.0.0.1 through TELVANTA_VERSION_URL.
class BackgroundCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLastCheck = Preferences::LastSWUpdateCheck;
        qputenv("TELVANTA_VERSION_URL", server.Url().toUtf8());
        cron.Now = [] { return Base; };
        SetLastCheck(Base.addSecs(-2 * 86400));
        AppGlobals::updateCheckInProgress = false;
        AppGlobals::SWupdateTitle = AppGlobals::SWupdateText = AppGlobals::SWupdateURL = QString();
    }
    void TearDown() override
    {
        qunsetenv("TELVANTA_VERSION_URL");
        Preferences::LastSWUpdateCheck = savedLastCheck;
        AppGlobals::updateCheckInProgress = false;
    }

    static void SetLastCheck(const QDateTime& when)
    {
        Preferences::SetTotalSeconds(Preferences::LastSWUpdateCheck, Preferences::TotalSeconds(when));
    }
    static QDateTime LastCheck() { return Preferences::LastSWUpdateCheck; }
    bool WaitForFlagCleared()
    {
        return QTest::qWaitFor([] { return !AppGlobals::updateCheckInProgress; }, 15000);
    }

    ScopedNetworkStatus network{true};
    CurrentLocationScope location;
    LocalHttpServer server;
    VersionCheckCron cron;
    QDateTime savedLastCheck;
};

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
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        SetLastCheck(Base.addSecs(-2 * 86400));

        cron.Action();
        EXPECT_TRUE(AppGlobals::updateCheckInProgress);
        cron.Action();
        ASSERT_TRUE(WaitForFlagCleared());

        EXPECT_EQ(server.requests.size(), 1) << "a running check keeps the next tick from starting one";
        if (c.stamped)
            EXPECT_GE(LastCheck(), before);
        else
            EXPECT_EQ(LastCheck(), Base.addSecs(-2 * 86400)) << "the next tick tries again";
    }
    cron.Action();
    EXPECT_TRUE(AppGlobals::updateCheckInProgress) << "a failed check is retried at the next tick";
    ASSERT_TRUE(WaitForFlagCleared());
}

TEST_F(BackgroundCheck, ATickWithinADayStartsNothing)
{
    SetLastCheck(Base.addSecs(-86400));
    cron.Action();
    QTest::qWait(100);
    EXPECT_FALSE(AppGlobals::updateCheckInProgress);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(BackgroundCheck, WithoutANetworkEachTickEndsAtOnce)
{
    ScopedNetworkStatus offline(false);
    cron.Action();
    EXPECT_FALSE(AppGlobals::updateCheckInProgress);
    EXPECT_EQ(LastCheck(), Base.addSecs(-2 * 86400));
    QTest::qWait(100);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(BackgroundCheck, AFoundUpdateComesToTheFrontAndShowsTheWindow)
{
    ScopedRecordingAttention attention;
    attention->frontmost = false;
    server.body = VersionFileText(AppGlobals::kAppVersion() + 1, 0, 0, "https://example.com/new.zip",
                                  "<b>Telvanta 9</b>", "Line one\nLine two");
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);

    bool stampedWhileShowing = false;
    bool flagSetWhileShowing = false;
    QString shownTitle;
    QString shownText;
    ModalDriver driver([&](QWidget* window) {
        shownTitle = window->findChild<QLabel*>("StaticText1")->text();
        shownText = window->findChild<QPlainTextEdit*>("EditField1")->toPlainText();
        stampedWhileShowing = LastCheck() >= before;
        flagSetWhileShowing = AppGlobals::updateCheckInProgress;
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
