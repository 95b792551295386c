#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A relative XDG_DATA_HOME or XDG_CONFIG_HOME names no folder of the user's and is ignored:
// the registration goes to the folders in the home, and nothing lands in the checkout
// (where the script works) or in the folder it was started from.
TEST(RegisterDesktopScript, RelativeDataAndConfigFoldersAreIgnored)
{
    QTemporaryDir home;
    QTemporaryDir started;
    const QString relative = "telvanta-relative-" + QFileInfo(home.path()).fileName();
    const QString inCheckout = TestPaths::SourceDir() + "/" + relative;
    const auto cleanUp = qScopeGuard([&] { QDir(inCheckout).removeRecursively(); });

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", relative + "/data");
    environment.insert("XDG_CONFIG_HOME", relative + "/config");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(started.path());
    process.start("bash", {TestPaths::SourceDir() + "/scripts/register-desktop.sh", "/opt/Telvanta"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    EXPECT_TRUE(QFile::exists(home.path() + "/.local/share/applications/telvanta.desktop"));
    EXPECT_TRUE(QFile::exists(home.path() + "/.local/share/icons/hicolor/128x128/apps/telvanta.png"));
    EXPECT_FALSE(QFileInfo::exists(inCheckout));
    EXPECT_TRUE(QDir(started.path()).isEmpty());
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
        return;
    QFile defaults(home.path() + "/.config/mimeapps.list");
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    EXPECT_TRUE(defaults.readAll().contains("x-scheme-handler/telvanta=telvanta.desktop"));
}

} // namespace
