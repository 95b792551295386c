/*
 * Runs the update check over real HTTP against a local server. A test prepares the server's
 * answer, calls CheckForUpdate and lets WaitDone turn the event loop; the check then raises a
 * signal, which the fixture appends to a list as text. Only after that are the list and the update
 * properties compared. Comparing the full list, not just its last entry, also catches an outcome
 * reported twice or a report that should not have come.
 */
#include "UpdateFixtures.h"
#include "support/LocalHttpServer.h"
#include "support/QtPrinters.h"
#include "update/CheckSocket.h"
#include "update/VersionCheckClass.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A check of Telvanta 231, stage 3, non-release 0 against a server on 127.0.0.1, with
// every report recorded in order.
class VersionCheckClient : public ::testing::Test {
protected:
    // Every test starts from a fresh fixture with these values. They make VersionFileText(231, 3,
    // 0) the "up to date" answer and VersionFileText(232, 0, 0) an update.
    void SetUp() override
    {
        check.productTag = "telvanta";
        check.productLocalization = "english";
        check.productName = "Telvanta";
        check.productVersion = 231;
        check.productStage = 3;
        check.productNonRelease = 0;
        check.siteHostURL = server.Url();
        check.siteTimeout = 10000;
        // A lambda connected without a context object runs directly inside the emitting call, so a
        // report is in the list before the emitter goes on. The test without a network depends on
        // this.
        QObject::connect(&check, &VersionCheckClass::Error, [this](qint32 code) {
            reports.append(QStringLiteral("Error(%1)").arg(code));
        });
        QObject::connect(&check, &VersionCheckClass::UpdateAvailable,
                         [this] { reports.append(QStringLiteral("UpdateAvailable")); });
    }

    // Waits until the check's requests are all released.
    bool WaitDone()
    {
        // The wait keeps the event loop running, which is what lets the request make progress.
        // After 15 seconds it gives up and returns false, so callers assert on the result before
        // they look at any report.
        const bool done = QTest::qWaitFor([this] { return !check.HasOpenRequest(); }, 15000);
        // Delivers the deletions still queued by deleteLater, so released objects are really gone
        // when the caller examines them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done;
    }

    // Marks the update properties, so a check that must leave them shows it did.
    void MarkUpdateProperties()
    {
        // None of the answers served here carries -7 or "unchanged", so a single write to one of
        // these properties is enough to make UpdatePropertiesUnchanged return false.
        check.updateVersion = -7;
        check.updateStage = -7;
        check.updateNonRelease = -7;
        check.updateURL = check.updateTitle = check.updateText = "unchanged";
    }
    bool UpdatePropertiesUnchanged() const
    {
        return check.updateVersion == -7 && check.updateStage == -7 && check.updateNonRelease == -7
            && check.updateURL == "unchanged" && check.updateTitle == "unchanged"
            && check.updateText == "unchanged";
    }

    // The network status and the server are declared before the check, so they are built first and
    // destroyed after it. In another order the check could lose its server while a request is
    // still open.
    ScopedNetworkStatus network{true};
    LocalHttpServer server;
    VersionCheckClass check;
    QStringList reports;
};

TEST_F(VersionCheckClient, ReportsOneOutcomePerAnswer)
{
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        QString address; // the server's when empty
        QString report;
        // True for the Error(0) rows as well: a readable file fills the update properties even
        // when it holds nothing newer, and only the signal tells the two cases apart.
        bool updateRead;
    };
    // The 404 row carries a valid, newer file on purpose: the status must win, so the body may not
    // be read. In the "older version" row the nines for stage and non-release must not outweigh
    // 230 being below 231.
    const QList<Case> cases = {
        {"newer version", 200, VersionFileText(232, 0, 0), {}, "UpdateAvailable", true},
        {"newer non-release", 200, VersionFileText(231, 3, 1), {}, "UpdateAvailable", true},
        {"same version", 200, VersionFileText(231, 3, 0), {}, "Error(0)", true},
        {"older version", 200, VersionFileText(230, 9, 9), {}, "Error(0)", true},
        {"malformed file", 200, "<telvanta><english>nothing</english></telvanta>", {}, "Error(1)", false},
        {"not found", 404, VersionFileText(232, 0, 0), {}, "Error(404)", false},
        {"server error", 500, "", {}, "Error(500)", false},
        {"closed port", 200, "", LocalHttpServer::ClosedPortUrl(), "Error(100)", false},
        {"unknown host", 200, "", "http://update.invalid/versioncheck/versioncheck.txt", "Error(103)",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one check and one server, so what the previous row left in the list and
        // the properties has to be wiped first.
        reports.clear();
        MarkUpdateProperties();
        server.status = c.status;
        server.body = c.body;
        check.siteHostURL = c.address.isEmpty() ? server.Url() : c.address;

        check.CheckForUpdate();
        EXPECT_TRUE(reports.isEmpty()) << "the answer comes later, from the event loop";
        ASSERT_TRUE(WaitDone());

        EXPECT_EQ(reports, QStringList{c.report});
        EXPECT_TRUE(check.s.isNull()) << "an answered request is released";
        if (c.updateRead) {
            EXPECT_EQ(check.updateTitle, "Telvanta 2.4 is out");
            EXPECT_EQ(check.updateText, "New:\n- faster dialling");
            EXPECT_EQ(check.updateURL, "https://example.com/Telvanta.zip");
        } else {
            EXPECT_TRUE(UpdatePropertiesUnchanged());
        }
    }
}

TEST_F(VersionCheckClient, APageLongerThanAnyVersionFileIsNotReadToItsEnd)
{
    // A valid file at the start of each page: only a page within the bound may be read.
    const QByteArray file = VersionFileText(232, 0, 0);
    // Blanks fill the page up to exactly MaxPageSize bytes, which must still be accepted; the row
    // with one more blank must fail although the same valid file stands at its start.
    const QByteArray padding(CheckSocket::MaxPageSize - file.size(), ' ');
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        LocalHttpServer::Delivery delivery;
        QString report;
    };
    // The last two rows differ only in status: for a page that never ends, a 404 is still reported
    // as 404 and not as an unreadable file.
    const QList<Case> cases = {
        {"exactly the bound", 200, file + padding, LocalHttpServer::Delivery::Whole, "UpdateAvailable"},
        {"one byte more", 200, file + padding + ' ', LocalHttpServer::Delivery::Whole, "Error(1)"},
        {"without end", 200, file.repeated(256), LocalHttpServer::Delivery::Endless, "Error(1)"},
        {"without end, not found", 404, file.repeated(256), LocalHttpServer::Delivery::Endless,
         "Error(404)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        MarkUpdateProperties();
        server.status = c.status;
        server.body = c.body;
        server.delivery = c.delivery;
        // The server outlives each row, so its count must restart at zero or the limit below would
        // be measured against the sum of all rows.
        server.bodyBytesSent = 0;
        check.siteTimeout = 600000; // only the page itself can end the request

        check.CheckForUpdate();
        ASSERT_TRUE(WaitDone());

        EXPECT_EQ(reports, QStringList{c.report});
        EXPECT_EQ(UpdatePropertiesUnchanged(), c.report != "UpdateAvailable");
        // What the server got rid of before the client closed: the bound, plus at most what
        // the system's socket buffers on both sides can hold.
        EXPECT_LT(server.bodyBytesSent, 16 * CheckSocket::MaxPageSize);
    }
}

// Covers both ways a body can announce its end, a stated length and a last chunk. In each case the
// text received is a complete version file, so only the broken transfer can tell the check not to
// read it.
TEST_F(VersionCheckClient, ATransferCutShortIsAFailedRequestNotAPage)
{
    const std::pair<const char*, LocalHttpServer::Delivery> deliveries[] = {
        {"shorter than its length", LocalHttpServer::Delivery::CutShort},
        {"chunked, without its last chunk", LocalHttpServer::Delivery::ChunkedCutShort},
    };
    for (const auto& [what, delivery] : deliveries) {
        SCOPED_TRACE(what);
        reports.clear();
        MarkUpdateProperties();
        // Whole as far as it goes: read as a page, it would say "up to date".
        server.body = VersionFileText(231, 3, 0);
        server.delivery = delivery;

        check.CheckForUpdate();
        ASSERT_TRUE(WaitDone());

        EXPECT_EQ(reports, QStringList{"Error(100)"});
        EXPECT_TRUE(UpdatePropertiesUnchanged());
    }
}

TEST_F(VersionCheckClient, SendsAPlainGetOfTheVersionFile)
{
    // The content does not matter for the request line; an up-to-date file simply lets the request
    // finish normally.
    server.body = VersionFileText(231, 3, 0);
    check.CheckForUpdate();
    ASSERT_TRUE(WaitDone());

    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests.first().startsWith("GET /versioncheck/versioncheck.txt HTTP/1.1\r\n"))
        << server.requests.first().toStdString();
}

TEST_F(VersionCheckClient, ATimedOutRequestReportsItsLateAnswerASecondTime)
{
    // The server holds its answer back until AnswerHeld is called, so the 100 ms time-out is
    // certain to come first.
    server.silent = true;
    server.body = VersionFileText(231, 3, 0);
    check.siteTimeout = 100;

    check.CheckForUpdate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reports.isEmpty(); }, 10000));
    EXPECT_EQ(reports, QStringList{"Error(-1)"});
    EXPECT_TRUE(check.HasOpenRequest()) << "the request still waits for its answer";

    // The answer has to be let go soon after the time-out: as the next test shows, a request that
    // stays unanswered is abandoned, and then no second report would come.
    server.AnswerHeld();
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(reports, (QStringList{"Error(-1)", "Error(0)"}));
}

TEST_F(VersionCheckClient, ASilentServerIsAbandonedAfterItsTimeOut)
{
    server.silent = true;
    check.siteTimeout = 100;
    // The spy is attached before the check starts so that no emission is missed; exactly one is
    // expected, when the abandoned request is gone.
    QSignalSpy done(&check, &VersionCheckClass::RequestsDone);

    check.CheckForUpdate();
    ASSERT_TRUE(WaitDone()) << "the request is not left open for the rest of the run";

    EXPECT_EQ(reports, QStringList{"Error(-1)"}) << "abandoning reports nothing";
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(check.s.isNull());
}

TEST_F(VersionCheckClient, AnAnswerStopsTheTimeOut)
{
    server.body = VersionFileText(231, 3, 0);
    check.siteTimeout = 300;

    check.CheckForUpdate();
    ASSERT_TRUE(WaitDone());
    // Waits twice the time-out after the answer. A timer left running would fire within that span
    // and add "Error(-1)" to the list.
    QTest::qWait(600);

    EXPECT_EQ(reports, QStringList{"Error(0)"});
}

TEST_F(VersionCheckClient, TwoRequestsBothReportToTheCheck)
{
    server.body = VersionFileText(232, 0, 0);
    check.CheckForUpdate();
    const QPointer<CheckSocket> first = check.s;
    // Started before the event loop has run again, so the first request cannot have been answered
    // yet and both are open together.
    check.CheckForUpdate();
    EXPECT_NE(check.s, first) << "s holds the newer request";
    ASSERT_TRUE(WaitDone());

    EXPECT_EQ(reports, (QStringList{"UpdateAvailable", "UpdateAvailable"}));
}

TEST_F(VersionCheckClient, WithoutANetworkReportsAtOnceAndSendsNothing)
{
    // Takes over from the fixture's online status for the rest of this test.
    ScopedNetworkStatus offline(false);
    qputenv("TELVANTA_VERSION_URL", server.Url().toUtf8());
    // An empty address and a time-out of 0 ask for the defaults. They are filled in even though
    // nothing is sent, which the checks below read back.
    check.siteHostURL.clear();
    check.siteTimeout = 0;

    check.CheckForUpdate();

    EXPECT_EQ(reports, QStringList{"Error(-2)"}) << "raised before CheckForUpdate returns";
    EXPECT_FALSE(check.HasOpenRequest());
    EXPECT_TRUE(check.s.isNull());
    EXPECT_EQ(check.siteHostURL, server.Url()) << "the default address stays in the property";
    EXPECT_EQ(check.siteTimeout, 45000);
    // Gives the event loop time to carry a request to the server, without which the empty request
    // list would prove nothing.
    QTest::qWait(100);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(reports.size(), 1) << "no time-out follows";
    qunsetenv("TELVANTA_VERSION_URL");
}

TEST_F(VersionCheckClient, TheEnvironmentReplacesTheMakersAddress)
{
    // Removes a value the test run may have inherited, so that DefaultURL has to fall back to the
    // built-in address.
    qunsetenv("TELVANTA_VERSION_URL");
    EXPECT_EQ(VersionCheckClass::DefaultURL(),
              "https://www.velnorware.com/versioncheck/versioncheck.txt");

    qputenv("TELVANTA_VERSION_URL", server.Url().toUtf8());
    server.body = VersionFileText(232, 0, 0);
    // The environment is consulted only through the default, so the address the fixture has set
    // must be emptied first.
    check.siteHostURL.clear();
    check.CheckForUpdate();
    ASSERT_TRUE(WaitDone());
    qunsetenv("TELVANTA_VERSION_URL");

    EXPECT_EQ(reports, QStringList{"UpdateAvailable"});
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(VersionCheckClient, ReleasingTheCheckAbortsItsRequestWithoutAReport)
{
    server.silent = true;
    // Created on the heap because the test must destroy it halfway, which it cannot do with the
    // fixture's own member. It is not connected to the shared list, hence the separate flag.
    auto* own = new VersionCheckClass;
    own->siteHostURL = server.Url();
    own->productTag = "telvanta";
    own->productLocalization = "english";
    bool reported = false;
    QObject::connect(own, &VersionCheckClass::Error, [&](qint32) { reported = true; });
    own->CheckForUpdate();
    // Deleting the check earlier could hit a request that was never sent; once the server has seen
    // it, the request is truly waiting for its answer.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !server.requests.isEmpty(); }, 10000));

    delete own;
    // Releases the answer to a check that no longer exists, then lets the event loop run so that a
    // stray report would have time to show.
    server.AnswerHeld();
    QTest::qWait(100);

    EXPECT_FALSE(reported);
}

} // namespace
