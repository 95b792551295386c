#include "platform/ThreadRoom.h"
#include "support/ChildProcessTest.h"
#include "support/FewThreads.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

// Asked for more threads at once than the system leaves room for, the check gives the
// system's reason; the threads it started are ended, so the room is there again.
TEST(ThreadRoom, TellsWhetherThatManyThreadsCanRunAtOnce)
{
    if (!qEnvironmentVariableIsSet("TELVANTA_TEST_THREADS")) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        LeaveRoomForThreads(environment, 3);
        RerunInChildProcess("ThreadRoom.TellsWhetherThatManyThreadsCanRunAtOnce", environment);
        return;
    }
    EXPECT_EQ(ThreadRoom::Lacking(3), QString());
    EXPECT_EQ(ThreadRoom::Lacking(4), "Resource temporarily unavailable");
    EXPECT_EQ(ThreadRoom::Lacking(3), QString());
    EXPECT_EQ(ThreadRoom::Lacking(0), QString());
}
