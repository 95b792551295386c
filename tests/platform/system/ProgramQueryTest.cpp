#include "platform/system/ProgramQuery.h"
#include "support/ChildProcessTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>

namespace {

constexpr const char* ChildVariable = "TELVANTA_TEST_PROGRAM_QUERY_PID_FILE";

// A query whose program is still running when the application ends (a hung sound server
// at the quit) ends with it: the program is killed and its process freed, not left behind
// running, nor reported as a leak.
TEST(ProgramQueryTest, AProgramStillRunningAtTheApplicationsEndIsEndedWithIt)
{
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        const QString pidFile = qEnvironmentVariable(ChildVariable);
        ProgramQuery::Ask("sh", {"-c", "echo $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0\" && exec sleep 60", pidFile},
                          120000, QCoreApplication::instance(), [](std::optional<QByteArray>) {});
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pidFile); }, 10000));
        return;
    }
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pid");
    RerunInChildProcess("ProgramQueryTest.AProgramStillRunningAtTheApplicationsEndIsEndedWithIt",
                        ChildVariable, pidFile);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    const bool running = ::kill(pid, 0) == 0;
    if (running)
        ::kill(pid, SIGKILL);
    EXPECT_FALSE(running) << "the query's program outlived the application";
}

} // namespace
