#pragma once

#include "AppleEventFixture.h"
#include "platform/PreferencesDomain.h"
#include "platform/SerialPortCatalog.h"
#include "settings/SettingsState.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>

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

    void Start(const QStringList& arguments = {})
    {
        process.start(TestPaths::AppDir() + "/Contents/MacOS/Telvanta", arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Everything the program wrote on standard error so far.
    QString Errors()
    {
        errors += QString::fromLocal8Bit(process.readAllStandardError());
        return errors;
    }

    bool Running() const { return process.state() == QProcess::Running; }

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
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(10000))
            return -1;
        if (process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

private:
    QProcess process;
    QString errors;
};

// Settings of one location on the modem at portPath, with the dial rules of the fixture,
// written where a program run in this home reads them.
inline void StoreModemSettings(const QTemporaryDir& home, const QString& portPath)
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
    Preferences::Save();
    ASSERT_TRUE(QDir(home.path()).mkpath("config"));
    ASSERT_TRUE(QFile::copy(PreferencesDomain::FilePath(),
                            home.path() + "/config/com.velnorware.telvanta.plist"));
    ResetSettings();
}
