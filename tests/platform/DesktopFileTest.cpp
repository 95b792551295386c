#include "support/TestPaths.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The desktop entry that makes the desktop hand telvanta: links to the program, as an
// installer writes it: the template with the program's absolute path put in.
TEST(DesktopFile, InstalledEntryIsValidAndHandlesTheScheme)
{
    QFile source(TestPaths::SourceDir() + "/resources/telvanta.desktop");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray entry = source.readAll();
    ASSERT_TRUE(entry.contains("@TELVANTA_EXEC@"));
    // A path with a blank goes in quoted, as scripts/run.sh writes it.
    entry.replace("@TELVANTA_EXEC@", "\"/opt/Tel vanta/Telvanta.app/Contents/MacOS/Telvanta\"");

    QTemporaryDir dir;
    const QString path = dir.filePath("telvanta.desktop");
    QFile installed(path);
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write(entry);
    installed.close();

    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup("Desktop Entry");
    EXPECT_TRUE(settings.value("MimeType").toStringList().contains("x-scheme-handler/telvanta"));
    EXPECT_TRUE(entry.contains(
        "\nExec=\"/opt/Tel vanta/Telvanta.app/Contents/MacOS/Telvanta\" %u\n"));

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess process;
    process.start(validator, {path});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
}

// What scripts/run.sh registers for the user: the entry with the program's path, naming
// the application's icon, which lies in the user's icon theme in the folder of its size.
TEST(DesktopFile, RegistrationInstallsTheEntryAndTheIconItNames)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path() + "/data");
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    process.setProcessEnvironment(environment);
    process.start("bash", {TestPaths::SourceDir() + "/scripts/register-desktop.sh", "/opt/Telvanta"});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QSettings entry(home.path() + "/data/applications/telvanta.desktop", QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    EXPECT_EQ(entry.value("Exec").toString(), "/opt/Telvanta %u");
    const QString icon = entry.value("Icon").toString();
    EXPECT_EQ(icon, "telvanta");

    QFile shipped(TestPaths::SourceDir() + "/resources/bundle/Telvanta.png");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray picture = shipped.readAll();
    const QSize size = QImage::fromData(picture).size();
    ASSERT_FALSE(size.isEmpty());
    QFile installed(home.path() + QString("/data/icons/hicolor/%1x%2/apps/")
                        .arg(size.width()).arg(size.height()) + icon + ".png");
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << installed.fileName().toStdString();
    EXPECT_EQ(installed.readAll(), picture);
}

} // namespace
