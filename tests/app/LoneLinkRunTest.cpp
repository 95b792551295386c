#include "app/LoneLinkRun.h"
#include "dialing/NotWrittenAlert.h"
#include "dialing/ProgramFolder.h"
#include "dialing/RecentCalls.h"
#include "dialing/RecentCallsFile.h"
#include "dialing/RecentCallsRetry.h"
#include "platform/files/AdvisoryLock.h"
#include "support/CurrentLocationScope.h"
#include "support/RecordingAlerts.h"

#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <memory>

// A lone run that ended while its call still waited for another copy's lock on "Recent
// Calls" would lose the call: it stays until the write has gone through, or until the
// user has been told that it waits.
TEST(LoneLinkRun, StaysWhileARecentCallsWriteWaitsForAnotherCopysLock)
{
    CurrentLocationScope scope;
    const QString folder = ProgramFolder::Make();
    ASSERT_FALSE(folder.isEmpty());
    const int savedTellAfter = RecentCallsRetry::TellAfterMs;
    const auto restore = qScopeGuard([&] {
        RecentCallsRetry::TellAfterMs = savedTellAfter;
        NotWrittenAlert::told = false;
        Globals::RecentNumbers.clear();
        Globals::SaveRecentCalls();
    });
    const int waitMs = 5000 * TELVANTA_TEST_TIME_SCALE;
    // A write an earlier test began is let finish: a call added meanwhile would wait for it,
    // not for the lock.
    ASSERT_TRUE(QTest::qWaitFor([] { return !Globals::RecentCallsWriteUnderWay(); }, waitMs));
    for (const bool heldForLong : {false, true}) {
        SCOPED_TRACE(heldForLong ? "held for long" : "held for a moment");
        ScopedRecordingAlerts alerts;
        NotWrittenAlert::told = false;
        RecentCallsRetry::TellAfterMs = 60000;
        auto other = std::make_unique<AdvisoryLock>(AT_FDCWD, folder + '/' + RecentCallsFile::LockName);
        ASSERT_EQ(other->TryLock(), AdvisoryLock::Outcome::Taken);
        Globals::AddRecent(1, "Ann Lee", "mobile", "0170 1", "A-1");
        ASSERT_NE(Globals::WaitingRecentCallsWrite(), nullptr);

        bool ended = false;
        LoneLinkRun run([&] { ended = true; }, nullptr);
        QTest::qWait(RecentCallsRetry::IntervalMs * 2);
        EXPECT_FALSE(ended) << "ended while the call waited to be written";

        if (heldForLong) {
            // The wait has lasted: the next attempt tells the user, and the run may end.
            RecentCallsRetry::TellAfterMs = 0;
            ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, waitMs));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts->requests.isEmpty(); }, waitMs));
            EXPECT_EQ(alerts->requests[0].error, "Your calls could not be recorded.");
            other.reset();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !Globals::WaitingRecentCallsWrite()
                                                     && RecentCallsFile::Read(RecentCallsFile::Path())
                                                            == Globals::RecentNumbers; },
                                        waitMs));
        } else {
            other.reset();
            ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, waitMs));
            EXPECT_EQ(RecentCallsFile::Read(RecentCallsFile::Path()), Globals::RecentNumbers)
                << "ended before the call was written";
            EXPECT_TRUE(alerts->requests.isEmpty());
        }
    }
}
