/*
 * Raises each signal in this very process and checks that Received comes once, and only when the
 * event loop runs; the TerminationSignals object must exist first, as by default these signals end
 * the process.
 */
#include "platform/process/TerminationSignals.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>

TEST(TerminationSignals, EachSignalBecomesAQuitRequestFromTheEventLoop)
{
    TerminationSignals termination;
    QSignalSpy received(&termination, &TerminationSignals::Received);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        received.clear();

        ASSERT_EQ(std::raise(number), 0);

        EXPECT_EQ(received.count(), 0) << "not from inside the signal handler";
        EXPECT_TRUE(received.wait(5000)) << number;
        EXPECT_EQ(received.count(), 1) << number;
    }
}
