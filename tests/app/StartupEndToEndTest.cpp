#include "ProgramRun.h"
#include "dialing/RecentCallsFile.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Refusal = "It seems a copy of Telvanta is already running.";

} // namespace

TEST(StartupEndToEnd, SecondLaunchGoesToTheRunningCopyAndTheQuitWritesWhatTheNextStartReads)
{
    QTemporaryDir home(QDir::tempPath() + "/telvanta-e2e-XXXXXX");
    ASSERT_TRUE(QDir(home.path()).mkdir("run"));
    QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socket = home.path() + "/run/com.velnorware.telvanta.socket";
    const QString settings = home.path() + "/config/com.velnorware.telvanta.plist";
    const QString recentCalls = home.path() + "/data/Velnor/Telvanta/Recent Calls";

    ProgramRun first(home);
    first.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket) || !first.Running(); }, ProgramWaitMs));
    ASSERT_TRUE(first.Running()) << first.Errors().toStdString();

    // Started again, the program brings back the copy that runs and ends without a word.
    ProgramRun second(home);
    second.Start();
    EXPECT_EQ(second.Finish(), 0) << second.Errors().toStdString();
    EXPECT_FALSE(second.Errors().contains(Refusal));
    EXPECT_TRUE(first.Running());

    // A copy that does not answer (stopped here) is refused as before.
    ASSERT_TRUE(first.Signal(SIGSTOP));
    ProgramRun refused(home);
    refused.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused.Errors().contains(Refusal) || !refused.Running(); },
                                ProgramWaitMs))
        << refused.Errors().toStdString();
    EXPECT_TRUE(refused.Running()) << "the refusal alert waits for the user";
    EXPECT_EQ(refused.Terminate(), 0);
    ASSERT_TRUE(first.Signal(SIGCONT));
    EXPECT_TRUE(first.Running());
    EXPECT_FALSE(QFile::exists(settings)) << "a refused copy saves nothing";

    ProgramRun link(home);
    link.Start({"telvanta://com.velnorware.telvanta?action=dial&phone=555"});
    EXPECT_EQ(link.Finish(), 0) << "a link goes to the running copy without an alert";
    EXPECT_FALSE(link.Errors().contains(Refusal));
    EXPECT_TRUE(first.Running());

    EXPECT_EQ(first.Terminate(), 0);
    QFile stored(settings);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    QByteArray plist = stored.readAll();
    stored.close();
    EXPECT_TRUE(plist.contains("<key>PrefVersion</key>"));
    ASSERT_TRUE(plist.contains("<string>Default</string>"));
    EXPECT_EQ(RecentCallsFile::Read(recentCalls), QList<RecentCallEntry>());

    // What the next start reads comes back at its quit: a start that did not read them
    // would write the first run's defaults and an empty list.
    plist.replace("<string>Default</string>", "<string>Office</string>");
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stored.write(plist);
    stored.close();
    const QList<RecentCallEntry> calls{{1, "Ann Lee", "mobile", "0170 1", "A-1"}};
    ASSERT_TRUE(RecentCallsFile::Write(recentCalls, calls));

    QFile::remove(socket);
    ProgramRun next(home);
    next.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket) || !next.Running(); }, ProgramWaitMs));
    EXPECT_EQ(next.Terminate(), 0);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().contains("<string>Office</string>"));
    EXPECT_EQ(RecentCallsFile::Read(recentCalls), calls);
}

// A Wayland session without Xwayland, and Qt without its Wayland plug-in (or a compositor
// that is gone): no platform can start. Qt itself would abort after a page of complaints.
TEST(StartupEndToEnd, WhereNoWindowSystemCanBeReachedTheProgramSaysSoInOneLineAndEndsWithOne)
{
    QTemporaryDir home(QDir::tempPath() + "/telvanta-e2e-XXXXXX");
    ASSERT_TRUE(QDir(home.path()).mkdir("run"));
    ProgramRun run(home);
    run.UnsetEnvironment("QT_QPA_PLATFORM");
    run.UnsetEnvironment("DISPLAY");
    run.UnsetEnvironment("XDG_SESSION_TYPE");
    run.SetEnvironment("WAYLAND_DISPLAY", "wayland-none");
    run.Start();

    EXPECT_EQ(run.Finish(), 1) << "an exit, not an abort (-1)";
    const QString errors = run.Errors();
    EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
    EXPECT_TRUE(errors.startsWith("Telvanta cannot start: there is no X display (DISPLAY is not set")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("\"wayland-none\"")) << errors.toStdString();
}

// An X desktop with neither a system tray nor a panel that shows status items (GNOME as
// Debian installs it): the Phone Book window, closed at the last quit, opens all the same,
// since nothing else would lead into the program.
TEST(StartupEndToEnd, WithoutATrayTheStartOpensThePhoneBookWindowClosedAtTheLastQuit)
{
    PrivateDisplay display;
    if (display.name.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    if (QStandardPaths::findExecutable("xwininfo").isEmpty())
        GTEST_SKIP() << "xwininfo is not installed";
    QTemporaryDir home(QDir::tempPath() + "/telvanta-e2e-XXXXXX");
    ASSERT_TRUE(QDir(home.path()).mkdir("run"));
    QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ResetSettings();
    OnlyLocation();
    Preferences::mainWDOpen = false;
    Preferences::Save();
    ASSERT_TRUE(QDir(home.path()).mkpath("config"));
    ASSERT_TRUE(QFile::copy(PreferencesDomain::FilePath(), home.path() + "/config/com.velnorware.telvanta.plist"));
    ResetSettings();

    ProgramRun running(home);
    running.SetEnvironment("QT_QPA_PLATFORM", "xcb");
    running.SetEnvironment("DISPLAY", display.name);
    // No session bus, so no panel either.
    running.SetEnvironment("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
    running.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return display.Windows().contains("\"Phone Book - ") || !running.Running(); },
                                ProgramWaitMs))
        << display.Windows().toStdString();
    EXPECT_TRUE(display.Windows().contains("\"Phone Book - ")) << running.Errors().toStdString();
    EXPECT_EQ(running.Terminate(), 0);
}
