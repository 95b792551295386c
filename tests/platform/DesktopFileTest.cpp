#include "support/TestPaths.h"

#include <QFile>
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

} // namespace
