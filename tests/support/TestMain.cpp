#include "platform/Bundle.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    QDir(home.path()).mkpath("Desktop");

    QApplication app(argc, argv);
    Bundle::SetAppPath(TestPaths::AppDir());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
