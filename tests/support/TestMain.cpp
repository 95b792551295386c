#include "app/Application.h"
#include "app/ErrorWD.h"
#include "platform/system/Bundle.h"
#include "platform/serial/SystemSerialPorts.h"
#include "support/TestPaths.h"
#include "toolkit/AccessibleFactory.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Every test binary runs with the offscreen platform and a private home, so no test
// needs a display and none reads or writes the user's own settings, logs or Desktop.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + "/telvanta-test-home-XXXXXX");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_DESKTOP_DIR", (home.path() + "/Desktop").toUtf8());
    qunsetenv("TELVANTA_ADDRESS_BOOK");
    qunsetenv("TELVANTA_SERIAL_PORTS");
    // Tests that care for the desktop session simulate one; by default none is Wayland's.
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
    QDir(home.path()).mkpath("Desktop");

    // A test that checks the real application object runs itself in a child process with
    // TELVANTA_TEST_APPLICATION set; every other run uses a plain QApplication, so an
    // exception that escapes a test ends it at once instead of opening the error window.
    std::unique_ptr<QApplication> app;
    if (qEnvironmentVariableIsSet("TELVANTA_TEST_APPLICATION"))
        app = std::make_unique<Application>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    AccessibleFactory::Install();
    Bundle::SetAppPath(TestPaths::AppDir());
    ErrorWD::InstallServices();
    // As the program does at its start: the system's serial ports are listed before a test
    // counts the rows of the port list. A run given a few threads alone (FewThreads.h) keeps
    // them for what it tests.
    if (!qEnvironmentVariableIsSet("TELVANTA_TEST_THREADS")
        && !QTest::qWaitFor([] { return SystemSerialPorts::Kept().Listed(); }, 30000))
        qWarning("the system's serial ports were not listed within 30 s");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
