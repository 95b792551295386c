/*
 * Starts the built program several times in one temporary home and checks how the copies treat
 * each other and what they leave on disk. A first copy stays up, a second is refused, and a third
 * passes on a link and ends. Then the first quits, its files are altered, and a further copy has
 * to carry the altered values through its own quit. The runs share that home, so the steps must
 * stay in this order.
 */
#include "dialing/RecentCallsFile.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The built program, run as a user would start it: offscreen, in a home of its own.
class ProgramRun {
public:
    explicit ProgramRun(const QTemporaryDir& home)
    {
        // A copy of the test's own environment with the folders moved into home: runs given the
        // same home find the same socket, settings and data.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.insert("XDG_DATA_HOME", home.path() + "/data");
        environment.insert("XDG_RUNTIME_DIR", home.path() + "/run");
        // Inherited values of these two would make the run depend on the shell that started the
        // tests.
        environment.remove("TELVANTA_ADDRESS_BOOK");
        environment.remove("TELVANTA_SERIAL_PORTS");
        process.setProcessEnvironment(environment);
    }
    ~ProgramRun()
    {
        // A failed ASSERT returns from the test at once, so a copy may still be running here.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    void Start(const QStringList& arguments = {})
    {
        process.start(TestPaths::AppDir() + "/Contents/MacOS/Telvanta", arguments);
        // A failed ASSERT leaves Start only; the calling test goes on and has to ask Running().
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Everything the program wrote on standard error so far.
    QString Errors()
    {
        // Each read empties the channel, so the pieces are gathered and a text split over two
        // reads is still found.
        errors += QString::fromLocal8Bit(process.readAllStandardError());
        return errors;
    }

    bool Running() const { return process.state() == QProcess::Running; }

    // Asks the program to quit as the session would, and waits for its end; its exit code,
    // or -1 when it did not end normally.
    int Terminate()
    {
        process.terminate();
        return Finish();
    }

    int Finish()
    {
        // Qt also answers false for a process already seen to have ended, so call this once per
        // run.
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

private:
    QProcess process;
    QString errors;
};

const QString Refusal = "It seems a copy of Telvanta is already running.";

} // namespace

TEST(StartupEndToEnd, SecondCopyIsRefusedAndTheQuitWritesWhatTheNextStartReads)
{
    QTemporaryDir home(QDir::tempPath() + "/telvanta-e2e-XXXXXX");
    ASSERT_TRUE(QDir(home.path()).mkdir("run"));
    QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socket = home.path() + "/run/com.velnorware.telvanta.socket";
    const QString settings = home.path() + "/config/com.velnorware.telvanta.plist";
    const QString recentCalls = home.path() + "/data/Velnor/Telvanta/Recent Calls";

    ProgramRun first(home);
    first.Start();
    // The wait also ends when the program dies, so an early exit fails below with its error text
    // instead of using up the 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket) || !first.Running(); }, 10000));
    ASSERT_TRUE(first.Running()) << first.Errors().toStdString();

    ProgramRun second(home);
    second.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.Errors().contains(Refusal) || !second.Running(); },
                                10000))
        << second.Errors().toStdString();
    EXPECT_TRUE(second.Running()) << "the refusal alert waits for the user";
    EXPECT_EQ(second.Terminate(), 0);
    EXPECT_TRUE(first.Running());
    // Must come before the first copy quits, since that quit writes this very file.
    EXPECT_FALSE(QFile::exists(settings)) << "a refused copy saves nothing";

    ProgramRun link(home);
    link.Start({"telvanta://com.velnorware.telvanta?action=dial&phone=555"});
    // Finish, not Terminate: this copy has to end by itself.
    EXPECT_EQ(link.Finish(), 0) << "a link goes to the running copy without an alert";
    EXPECT_FALSE(link.Errors().contains(Refusal));
    EXPECT_TRUE(first.Running());

    EXPECT_EQ(first.Terminate(), 0);
    QFile stored(settings);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    QByteArray plist = stored.readAll();
    stored.close();
    EXPECT_TRUE(plist.contains("<key>PrefVersion</key>"));
    // An ASSERT, because the replace below would change nothing without this text.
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

    // A socket file left behind would satisfy the wait below before the new copy is up.
    QFile::remove(socket);
    ProgramRun next(home);
    next.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket) || !next.Running(); }, 10000));
    EXPECT_EQ(next.Terminate(), 0);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().contains("<string>Office</string>"));
    EXPECT_EQ(RecentCallsFile::Read(recentCalls), calls);
}
