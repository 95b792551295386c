#pragma once

#include "AppleEventFixture.h"
#include "platform/requests/DBusService.h"
#include "platform/files/PreferencesDomain.h"
#include "platform/serial/SerialPortCatalog.h"
#include "settings/SettingsState.h"
#include "support/TestPaths.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// How long a test waits at most for the program to start, answer or end: on a machine
// busy with other work (a load of several times its processors) a start of the program
// has taken over 10 s. Only a test that fails waits that long.
inline constexpr int ProgramWaitMs = 30000 * TELVANTA_TEST_TIME_SCALE;

// Calls the running program's bus service over client and gives its reply (an error reply
// where none came in time), while this process's event loop goes on.
inline QDBusMessage CallProgram(const QDBusConnection& client, const QString& method,
                                const QList<QVariant>& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.velnorware.telvanta"),
                                                       DBusService::ObjectPath, DBusService::Interface, method);
    call.setArguments(arguments);
    QDBusPendingCallWatcher watcher(client.asyncCall(call, ProgramWaitMs));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    if (!watcher.isFinished())
        finished.wait(ProgramWaitMs + 1000);
    return watcher.reply();
}

// The built program, run as a user would start it: offscreen, in a home of its own.
class ProgramRun {
public:
    explicit ProgramRun(const QTemporaryDir& home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.insert("XDG_DATA_HOME", home.path() + "/data");
        environment.insert("XDG_RUNTIME_DIR", home.path() + "/run");
        environment.remove("TELVANTA_ADDRESS_BOOK");
        environment.remove("TELVANTA_SERIAL_PORTS");
        process.setProcessEnvironment(environment);
    }

    ~ProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Sets a variable of the program's environment for the next Start.
    void SetEnvironment(const QString& name, const QString& value)
    {
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert(name, value);
        process.setProcessEnvironment(environment);
    }

    void UnsetEnvironment(const QString& name)
    {
        QProcessEnvironment environment = process.processEnvironment();
        environment.remove(name);
        process.setProcessEnvironment(environment);
    }

    // Runs the program as another user (the test runs as root): the child takes the user's
    // group and no other groups, then the user, before the program is run. The build may
    // lie where no other user can reach it (a project cloned into root's home, mode 0700),
    // so the program runs from a copy of the bundle in a temporary folder of the run's own
    // that every user may read. Gives why the other user cannot run it (a test skips with
    // that reason), or nothing when it can.
    [[nodiscard]] QString RunAs(uid_t user, gid_t group)
    {
        if (const QString why = CopyBundle(); !why.isEmpty())
            return why;
        process.setChildProcessModifier([user, group] {
            // Only system calls between the fork and the run; never the program as root.
            if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
                ::_exit(127);
        });
        return {};
    }

    void Start(const QStringList& arguments = {})
    {
        process.start(appDir + "/Contents/MacOS/Telvanta", arguments);
        ASSERT_TRUE(process.waitForStarted(ProgramWaitMs)) << process.errorString().toStdString();
    }

    // Everything the program wrote on standard error so far.
    QString Errors()
    {
        errors += QString::fromLocal8Bit(process.readAllStandardError());
        return errors;
    }

    bool Running() const { return process.state() == QProcess::Running; }
    qint64 Pid() const { return process.processId(); }

    // Sends the program a signal (SIGSTOP: a copy that hangs); true when it was sent.
    bool Signal(int number) const { return ::kill(pid_t(process.processId()), number) == 0; }

    // Asks the program to quit as the session would, and waits for its end; its exit code,
    // or -1 when it did not end normally.
    int Terminate()
    {
        process.terminate();
        return Finish();
    }

    int Finish()
    {
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(ProgramWaitMs))
            return -1;
        if (process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

private:
    // Copies the bundle, its Resources and all, into bundleCopy with every folder on the way
    // open to other users; gives why not, or nothing once it is there.
    QString CopyBundle()
    {
        bundleCopy = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/telvanta-bundle-XXXXXX");
        if (!bundleCopy->isValid())
            return "no temporary folder for a copy of the program: " + bundleCopy->errorString();
        for (QDir up(bundleCopy->path()); !up.isRoot(); up.cdUp()) {
            struct stat status {};
            if (up.path() != bundleCopy->path()
                && (::stat(QFile::encodeName(up.path()).constData(), &status) != 0 || !(status.st_mode & S_IXOTH)))
                return "other users cannot reach the temporary folder " + up.path() + " for a copy of the program";
        }
        const QDir from(TestPaths::AppDir());
        const QString to = bundleCopy->path() + "/" + from.dirName();
        const auto copy = [](const QFileInfo& source, const QString& target) {
            if (source.isDir())
                return QDir().mkpath(target) && ::chmod(QFile::encodeName(target).constData(), 0755) == 0;
            const mode_t mode = source.isExecutable() ? 0755 : 0644;
            return QFile::copy(source.filePath(), target) && ::chmod(QFile::encodeName(target).constData(), mode) == 0;
        };
        if (!copy(QFileInfo(from.path()), to) || ::chmod(QFile::encodeName(bundleCopy->path()).constData(), 0755) != 0)
            return "the program could not be copied to " + to;
        QDirIterator entries(from.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QFileInfo source(entries.next());
            const QString target = to + "/" + from.relativeFilePath(source.filePath());
            if (!copy(source, target))
                return "the program could not be copied to " + target;
        }
        appDir = to;
        return {};
    }

    QProcess process;
    QString errors;
    QString appDir = TestPaths::AppDir();
    std::unique_ptr<QTemporaryDir> bundleCopy;
};

// An X display of the test's own, which the test can take away as a crashed X server or a
// session that ends without asking the program does.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        const QString server = QStandardPaths::findExecutable("Xvfb");
        if (server.isEmpty())
            return;
        // Xvfb takes a free display number and writes it on standard output. Without -noreset
        // it starts over each time its last client leaves (a look with xwininfo before the
        // program is connected), and refuses whoever connects meanwhile.
        process.start(server, {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "1024x768x24"});
        if (!QTest::qWaitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; },
                             10000))
            return;
        const QByteArray number = process.readLine().trimmed();
        if (!number.isEmpty())
            name = ":" + QString::fromLatin1(number);
    }
    ~PrivateDisplay() { Kill(); }

    void Kill()
    {
        for (QProcess* running : {&tray, &process}) {
            if (running->state() == QProcess::NotRunning)
                continue;
            running->kill();
            running->waitForFinished(5000);
        }
    }

    // Starts a system tray on the display, so a status item shows; false when trayer is
    // not installed.
    bool StartTray()
    {
        const QString trayer = QStandardPaths::findExecutable("trayer");
        if (trayer.isEmpty())
            return false;
        tray.setProcessEnvironment(Environment());
        tray.start(trayer, {"--edge", "top", "--align", "right", "--width", "200", "--height", "24"});
        return tray.waitForStarted(10000);
    }

    // Ends the system tray StartTray started, as GNOME ends its own at a screen lock.
    void StopTray()
    {
        tray.terminate();
        if (!tray.waitForFinished(5000))
            tray.kill();
        tray.waitForFinished(5000);
    }

    // The display's windows, one a line with each one's name and class, as `xwininfo
    // -tree` lists them from the window named root (the root window when empty); empty
    // when there is no such window or xwininfo is not installed.
    QString Windows(const QString& root = {}) const
    {
        QProcess xwininfo;
        xwininfo.setProcessEnvironment(Environment());
        xwininfo.start("xwininfo", root.isEmpty() ? QStringList{"-root", "-tree"}
                                                  : QStringList{"-name", root, "-tree"});
        if (!xwininfo.waitForFinished(10000) || xwininfo.exitCode() != 0)
            return {};
        return QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    }

    // Empty when no display could be started.
    QString name;

private:
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", name);
        return environment;
    }

    QProcess process;
    QProcess tray;
};

// A home where the program starts as a user's later run would: its private runtime folder made,
// the settings of one location (with what configure sets) stored.
inline void PrepareHome(const QTemporaryDir& home, const std::function<void(Location&)>& configure = {})
{
    ASSERT_TRUE(QDir(home.path()).mkdir("run"));
    QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ResetSettings();
    Location& location = OnlyLocation();
    if (configure)
        configure(location);
    Preferences::Save();
    ASSERT_TRUE(QDir(home.path()).mkpath("config"));
    ASSERT_TRUE(QFile::copy(PreferencesDomain::FilePath(), home.path() + "/config/com.velnorware.telvanta.plist"));
    ResetSettings();
}

// Settings of one location on the modem at portPath, with the dial rules of the fixture
// and what more sets, written where a program run in this home reads them.
inline void StoreModemSettings(const QTemporaryDir& home, const QString& portPath,
                               const std::function<void(Location&)>& more = {})
{
    qputenv("TELVANTA_SERIAL_PORTS", portPath.toLocal8Bit());
    const QList<SerialPortCatalog::Port> ports = SerialPortCatalog::Ports();
    qunsetenv("TELVANTA_SERIAL_PORTS");
    Location& location = OnlyLocation();
    for (qsizetype i = 0; i < ports.size(); ++i) {
        if (ports.at(i).systemLocation == portPath)
            location.modemPort = qint32(i) + 2;
    }
    ASSERT_GE(location.modemPort, 2) << "the pseudo-terminal is not in the catalog";
    SetDialRules(location);
    if (more)
        more(location);
    Preferences::Save();
    ASSERT_TRUE(QDir(home.path()).mkpath("config"));
    ASSERT_TRUE(QFile::copy(PreferencesDomain::FilePath(),
                            home.path() + "/config/com.velnorware.telvanta.plist"));
    ResetSettings();
}
