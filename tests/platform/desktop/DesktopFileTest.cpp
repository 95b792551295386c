#include "platform/numbers/TelURL.h"
#include "shell/DialURL.h"
#include "support/TestPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Registration {
    int exitCode = -1;
    QString errors;
};

// Runs bash with the arguments (the script and a program's path, by default) for a user
// whose home, data and configuration folders are in home.
Registration RunBash(const QTemporaryDir& home, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path() + "/data");
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    process.setProcessEnvironment(environment);
    process.start("bash", arguments);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

QString RegisterScript() { return TestPaths::SourceDir() + "/scripts/register-desktop.sh"; }

Registration Register(const QTemporaryDir& home, const QString& program)
{
    return RunBash(home, {RegisterScript(), program});
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString EntryPath(const QTemporaryDir& home) { return home.path() + "/data/applications/telvanta.desktop"; }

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
    const Registration registration = Register(home, "/opt/Telvanta");
    ASSERT_EQ(registration.exitCode, 0) << registration.errors.toStdString();

    QSettings entry(EntryPath(home), QSettings::IniFormat);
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

// Exec as freedesktop.org desktop entries are read: a path with a character that Exec
// reserves in double quotes, with the quoting's backslashes doubled again by the value's own
// escaping.
TEST(DesktopFile, RegistrationEscapesTheProgramPathAsExecIsRead)
{
    const struct {
        const char* what;
        QString program;
        QByteArray exec;
    } cases[] = {
        {"a plain path, unquoted", "/opt/Telvanta", "Exec=/opt/Telvanta %u"},
        {"letters and marks that Exec does not reserve, unquoted", "/home/josé/a,b=c@d+e/Telvanta",
         "Exec=/home/josé/a,b=c@d+e/Telvanta %u"},
        {"reserved characters", "/opt/50 off/\"q\" $HOME `b` \\back's (1)/Telvanta",
         R"(Exec="/opt/50 off/\\"q\\" \\$HOME \\`b\\` \\\\back's (1)/Telvanta" %u)"},
    };
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const Registration registration = Register(home, c.program);
        ASSERT_EQ(registration.exitCode, 0) << registration.errors.toStdString();
        const QByteArray entry = Contents(EntryPath(home));
        EXPECT_TRUE(entry.contains("\n" + c.exec + "\n")) << entry.toStdString();
        if (validator.isEmpty())
            continue;
        QProcess validate;
        validate.start(validator, {EntryPath(home)});
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0);
        EXPECT_EQ(validate.readAllStandardOutput(), QByteArray());
    }
}

// GLib, through which GNOME and most other desktops open links, finds the registered program
// under a path of the characters that Exec reserves and hands it the link. Where gvfs runs
// (any GNOME desktop), GLib rewrites the link on the way ("tel:///+1-201-555-0104",
// "telvanta://com.velnorware.telvanta/?…"): what arrives is read as the link that was
// opened, with or without gvfs. gio runs on a session bus of its own: the gvfs daemon that
// it starts there ends with that bus, within the test, rather than with the bus of the
// whole run, where it would outlive every test and then complain that the bus went away.
TEST(DesktopFile, GLibLaunchesTheRegisteredProgramFromAPathOfReservedCharacters)
{
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed";
    const QString session = QStandardPaths::findExecutable("dbus-run-session");
    if (session.isEmpty())
        GTEST_SKIP() << "dbus-run-session is not installed";
    QTemporaryDir home;
    const QString folder = home.path() + "/Tel vanta \"q\" $HOME `b` \\back's (1); #2";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + "/Telvanta";
    const QString got = home.path() + "/got";
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + got.toUtf8() + ".part' && mv '" + got.toUtf8()
                 + ".part' '" + got.toUtf8() + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const Registration registration = Register(home, program);
    ASSERT_EQ(registration.exitCode, 0) << registration.errors.toStdString();
    const QString links[] = {
        "telvanta://com.velnorware.telvanta?action=dial&name=Ann%20Lee&phone=%2B1%20555%200100",
        "tel:+1-201-555-0104;ext=12",
    };
    for (const QString& link : links) {
        SCOPED_TRACE(link.toStdString());
        QFile::remove(got);
        QProcess launch;
        launch.start(session, {"--", gio, "launch", EntryPath(home), link});
        ASSERT_TRUE(launch.waitForFinished(30000));
        ASSERT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(got); }, 30000));
        const QStringList arguments = QString::fromUtf8(Contents(got)).split(u'\n');
        ASSERT_EQ(arguments.size(), 3) << arguments.join(u'|').toStdString();
        EXPECT_EQ(arguments.at(0), program);
        const QString handed = arguments.at(1);
        if (const std::optional<DialURLRequest> request = DialURL::Read(link)) {
            const std::optional<DialURLRequest> read = DialURL::Read(handed);
            ASSERT_TRUE(read.has_value()) << handed.toStdString();
            EXPECT_EQ(read->phone, request->phone);
            EXPECT_EQ(read->name, request->name);
            EXPECT_EQ(read->action, request->action);
        } else {
            const std::optional<TelLink> read = TelURL::Read(handed);
            ASSERT_TRUE(read.has_value()) << handed.toStdString();
            EXPECT_EQ(read->DialText(), TelURL::Read(link)->DialText());
        }
    }
}

// A path that no desktop entry can carry is refused with a message that says why, and the
// entry and icon already registered stay as they were.
TEST(DesktopFile, RegistrationRefusesAPathAnEntryCannotCarryAndWritesNothing)
{
    QTemporaryDir home;
    const Registration first = Register(home, "/opt/Telvanta");
    ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
    const auto files = [&] {
        QStringList out;
        for (QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            out.append(path + u'=' + QCryptographicHash::hash(Contents(path), QCryptographicHash::Sha256).toHex());
        }
        out.sort();
        return out;
    };
    const QStringList before = files();
    ASSERT_TRUE(before.join(u' ').contains("telvanta.desktop"));

    const struct {
        const char* what;
        QStringList arguments;
        QString says;
    } cases[] = {
        {"a line break", {RegisterScript(), "/opt/Tel\nvanta/Telvanta"}, "line break"},
        {"a tab", {RegisterScript(), "/opt/Tel\tvanta/Telvanta"}, "control character"},
        {"a C1 control", {RegisterScript(), QStringLiteral("/opt/Tel\u0085vanta/Telvanta")}, "control character"},
        {"bytes that are not UTF-8",
         {"-c", "exec bash \"$0\" \"$(printf '/opt/Tel\\377vanta/Telvanta')\"", RegisterScript()},
         "not UTF-8"},
        // GLib looks for the program under the path with the "%%" that Exec must write.
        {"a percent sign", {RegisterScript(), "/opt/100%u/Telvanta"}, "holds a \"%\""},
        {"a relative path", {RegisterScript(), "Telvanta"}, "not absolute"},
        {"no path", {RegisterScript()}, "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Registration registration = RunBash(home, c.arguments);
        EXPECT_NE(registration.exitCode, 0);
        EXPECT_TRUE(registration.errors.contains(c.says)) << registration.errors.toStdString();
        EXPECT_EQ(files(), before);
    }
}

} // namespace
