#include "platform/process/ThreadRoom.h"
#include "support/ChildProcessTest.h"
#include "support/FewThreads.h"

#include <QColor>
#include <QImage>
#include <QPainter>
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

// With room for Qt's threads alone, the program proper starts them and keeps them before its
// own threads could take the room: once no further thread can be had, a large see-through
// fill, which Qt's painting shares out to its pool and waits for, is still painted.
TEST(ThreadRoom, QtThreadsAreStartedAndKeptWhileTheRoomIsThere)
{
    if (!qEnvironmentVariableIsSet("TELVANTA_TEST_THREADS")) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        LeaveRoomForThreads(environment, ThreadRoom::QtThreads);
        RerunInChildProcess("ThreadRoom.QtThreadsAreStartedAndKeptWhileTheRoomIsThere", environment);
        return;
    }
    ThreadRoom::KeepQtPool();
    ASSERT_EQ(ThreadRoom::StartQtThreads(), QString());
    ASSERT_EQ(ThreadRoom::Lacking(1), "Resource temporarily unavailable") << "the room is taken";
    QImage image(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0, 0, 255, 128));
    painter.end();
    EXPECT_EQ(image.pixelColor(800, 600), QColor(127, 127, 255));
}
