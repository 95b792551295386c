#include "PluginHome.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/system/Bundle.h"
#include "plugin/AddressBookPlugin.h"
#include "plugin/InstallPluginWD.h"
#include "support/FakeOtherPrograms.h"
#include "support/FullDisk.h"
#include "support/ModalDriver.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingAttention.h"
#include "support/RecordingDesktopServices.h"
#include "support/ScopedEnvironment.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

using AddressBookPlugin::RequiredVersion;

// Compared in full with the alert's error text, so the wording has to stay the same here and in
// the plug-in's code.
const QString OutdatedMessage = "The Address Book plugin is outdated and need to be updated.";

// Gives an empty array when the entry cannot be opened, which a caller has to tell apart from an
// entry without a version: both would read as version 0.
QByteArray ShippedEntry()
{
    QFile file(Bundle::ResourcesPath() + "/" + AddressBookPlugin::FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AddressBookPlugin, VersionsReadFromTheEntry)
{
    struct Case {
        QByteArray entry;
        qint32 version;
    };
    const QByteArray head = "[Desktop Entry]\nName=Dial\n";
    // The parts are read as major * 100 + minor * 10 + patch, with missing parts as zero: 2.3.1
    // gives 231 and 2.3 gives 230. Minor and patch must be single digits to keep the order, since
    // 2.10.0 would come to 300, the same as 3.0.0. The major part may have two digits (10.0.0
    // gives 1000) but not three. Whatever does not fit gives 0.
    const QList<Case> cases = {
        {head + "X-Telvanta-Plugin-Version=2.3.1\n", 231},
        {head + "X-Telvanta-Plugin-Version = 2.0.5 \n", 205},
        {head + "X-Telvanta-Plugin-Version=10.0.0", 1000},
        {head + "X-Telvanta-Plugin-Version=2\n", 200},
        {head + "X-Telvanta-Plugin-Version=2.3\n", 230},
        {head, 0},
        {head + "X-Telvanta-Plugin-Version=\n", 0},
        {head + "X-Telvanta-Plugin-Version=2.3.1.0\n", 0},
        {head + "X-Telvanta-Plugin-Version=2.10.0\n", 0},
        {head + "X-Telvanta-Plugin-Version=100.0.0\n", 0},
        {head + "X-Telvanta-Plugin-Version=2.3.x\n", 0},
        {head + "X-Telvanta-Plugin-Version=-2.3.1\n", 0},
        {head + "X-Telvanta-Plugin-Version=2..1\n", 0},
        // only the entry's own group counts
        {"[Desktop Action dial]\nX-Telvanta-Plugin-Version=2.3.1\n", 0},
        {"binary\xff\xfe garbage", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressBookPlugin::VersionOf(c.entry), c.version) << c.entry.toStdString();
}

TEST(AddressBookPlugin, ShippedEntryIsCurrentAndHandlesTelLinks)
{
    const QByteArray entry = ShippedEntry();
    ASSERT_FALSE(entry.isEmpty()) << "the bundle holds no plug-in";
    // A newer entry than required is fine. An older one would make the start-up check offer the
    // update again right after installing.
    EXPECT_GE(AddressBookPlugin::VersionOf(entry), RequiredVersion);
    EXPECT_TRUE(entry.contains("\nMimeType=x-scheme-handler/tel;\n"));
    // The mark stands where installing puts the quoted program path, so the shipped line must keep
    // this exact form; the install test below looks for the finished line.
    EXPECT_TRUE(entry.contains("\nExec=@TELVANTA_EXEC@ %u\n"));
}

TEST(AddressBookPlugin, ExecProgramQuotesPathsThatEveryReaderReadsAlike)
{
    struct Case {
        QString program;
        QString exec;
    };
    // Plain characters leave the path bare, while a blank, bracket, apostrophe, semicolon or
    // ampersand puts it in double quotes. An empty result means the path is refused, as with a
    // double quote, dollar, backtick, backslash, percent sign or control character. The upper
    // control range ends at 0x9F, so 0xA0 passes, and without quotes. The \x7F literal is split
    // because the b after it would otherwise be read as another hex digit.
    const QList<Case> cases = {
        {"/opt/Telvanta.app/Contents/MacOS/Telvanta", "/opt/Telvanta.app/Contents/MacOS/Telvanta"},
        {"/opt/tel-v_2.3+x@y,z=1/Telvanta", "/opt/tel-v_2.3+x@y,z=1/Telvanta"},
        {"/home/ann/My Apps/Telvanta (2)/Telvanta", "\"/home/ann/My Apps/Telvanta (2)/Telvanta\""},
        {"/home/ann/it's;mine&more/Telvanta", "\"/home/ann/it's;mine&more/Telvanta\""},
        {"", ""},
        {"/tmp/a\"b/Telvanta", ""},
        {"/tmp/$HOME/Telvanta", ""},
        {"/tmp/`id`/Telvanta", ""},
        {"/tmp/a\\b/Telvanta", ""},
        {"/tmp/100%/Telvanta", ""},
        {"/tmp/a\nExec=x/Telvanta", ""},
        {"/tmp/a\x7F" "b/Telvanta", ""},
        {QString("/tmp/a") + QChar(0x80) + "b/Telvanta", ""},
        {QString("/tmp/a") + QChar(0x85) + "Exec=x/Telvanta", ""},
        {QString("/tmp/a") + QChar(0x9F) + "b/Telvanta", ""},
        {QString("/tmp/Caf") + QChar(0xE9) + QChar(0xA0) + "/Telvanta",
         QString("/tmp/Caf") + QChar(0xE9) + QChar(0xA0) + "/Telvanta"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressBookPlugin::ExecProgram(c.program), c.exec) << c.program.toStdString();
}

// The start-up check in each state of the plug-in: whether it reports an outdated
// plug-in and offers the install window.
TEST(AddressBookPlugin, StartUpCheckOffersAnUpdateOnlyForAnOutdatedPlugin)
{
    // NoFolder is the home as PluginHome sets it up; the other two states add to it.
    enum class State { NoFolder, NoFile, Installed };
    struct Case {
        const char* what;
        State state;
        QByteArray version; // null: the entry carries no version
        bool offered;
    };
    // The limit lies between 2.3.0 (230, offered) and 2.3.1 (231, not offered). An entry whose
    // version is missing or unreadable counts as 0 and so as outdated, but a plug-in that is not
    // there at all brings no offer.
    const QList<Case> cases = {
        {"no folder", State::NoFolder, {}, false},
        {"no file", State::NoFile, {}, false},
        {"current", State::Installed, "2.3.1", false},
        {"newer", State::Installed, "3.0.0", false},
        {"one below", State::Installed, "2.3.0", true},
        {"old", State::Installed, "2.0.5", true},
        {"no version", State::Installed, {}, true},
        {"empty version", State::Installed, "", true},
        {"unreadable version", State::Installed, "2.3.one", true},
    };
    for (const Case& c : cases) {
        PluginHome home;
        if (c.state == State::NoFile)
            home.MakeFolder();
        if (c.state == State::Installed)
            home.InstallVersion(c.version);
        ScopedRecordingAlerts alerts;
        ScopedRecordingAttention attention;
        QString offeredTitle;
        // Has to exist before the check, because the modal window holds that call until it closes.
        // The title is copied while the window is up, as the window may be gone afterwards.
        ModalDriver driver([&](QWidget* window) { offeredTitle = window->windowTitle(); });

        Globals::CheckPlugin();

        EXPECT_EQ(driver.acted(), c.offered) << c.what;
        if (!c.offered) {
            EXPECT_TRUE(alerts->requests.isEmpty()) << c.what;
            continue;
        }
        EXPECT_EQ(offeredTitle, "Install Plugin") << c.what;
        // Ends the test here if there is no request, since first() may not be called on an empty
        // list.
        ASSERT_EQ(alerts->requests.size(), 1) << c.what;
        const Alerts::Request& alert = alerts->requests.first();
        EXPECT_EQ(alert.alertType, 2);
        EXPECT_EQ(alert.error, OutdatedMessage);
        EXPECT_EQ(alert.explanation, "Press \"OK\" to install the latest version.");
        EXPECT_EQ(*attention->events, QStringList{"front"}) << c.what;
    }
}

TEST(AddressBookPlugin, InstallCreatesTheFolderWritesTheEntryAndBecomesTheTelHandler)
{
    PluginHome home;
    FakeOtherPrograms programs;
    ASSERT_TRUE(Globals::InstallPlugin());

    const QByteArray entry = home.Entry();
    // The path is that of the running test program, passed through the same quoting as in the
    // plug-in, so the line matches wherever the tests are built.
    const QByteArray exec =
        "Exec=" + AddressBookPlugin::ExecProgram(QCoreApplication::applicationFilePath()).toUtf8() + " %u\n";
    EXPECT_TRUE(entry.contains(exec)) << entry.toStdString();
    EXPECT_EQ(AddressBookPlugin::VersionOf(entry), AddressBookPlugin::VersionOf(ShippedEntry()));
    // The home had no mimeapps.list before, so the group header and our line make up the whole
    // file.
    EXPECT_EQ(home.MimeApps(), "[Default Applications]\nx-scheme-handler/tel=telvanta-dial.desktop;\n");
    EXPECT_TRUE(programs.processes.quitAsked.isEmpty()) << "no address book ran";

    // The entry names the application's icon, which is in the user's icon theme.
    EXPECT_TRUE(entry.contains("\nIcon=" + AddressBookPlugin::IconName.toUtf8() + "\n"));
    QFile shipped(Bundle::ResourcesPath() + "/Telvanta.png");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray picture = shipped.readAll();
    // The icon's folder is named after the picture's own size, so a picture of 128 by 128 would
    // belong in 128x128. Reading the size from the shipped file lets the icon change without
    // touching this test.
    const QSize size = QImage::fromData(picture).size();
    QFile icon(home.IconFolder(QString("%1x%2").arg(size.width()).arg(size.height())) + "/"
               + AddressBookPlugin::IconName + ".png");
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly)) << icon.fileName().toStdString();
    EXPECT_EQ(icon.readAll(), picture);

    // Installed now, and current: the start-up check stays quiet.
    ScopedRecordingAlerts alerts;
    Globals::CheckPlugin();
    EXPECT_TRUE(alerts->requests.isEmpty());
}

// A relative XDG_DATA_HOME or XDG_CONFIG_HOME names no folder of the user's and is ignored:
// the plug-in goes to the folders in the home, not below the folder the program was
// started from.
TEST(AddressBookPlugin, InstallIgnoresRelativeDataAndConfigFolders)
{
    QTemporaryDir home;
    QTemporaryDir started;
    ScopedEnvironment environment;
    environment.Set("HOME", home.path().toUtf8());
    environment.Set("XDG_DATA_HOME", "data");
    environment.Set("XDG_CONFIG_HOME", "config");
    const QString before = QDir::currentPath();
    // Relative paths are resolved against the current folder. Starting from an empty one means
    // that anything written to "data" or "config" by mistake shows up in the check below.
    ASSERT_TRUE(QDir::setCurrent(started.path()));
    // Also runs when an assertion returns early. Being declared after the temporary folder, it is
    // destroyed first, so the process has left that folder before it is deleted.
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    FakeOtherPrograms programs;

    ASSERT_TRUE(Globals::InstallPlugin());

    EXPECT_TRUE(QFile::exists(home.path() + "/.local/share/applications/" + AddressBookPlugin::FileName));
    EXPECT_FALSE(QDir(home.path() + "/.local/share/icons/hicolor").isEmpty());
    QFile defaults(home.path() + "/.config/mimeapps.list");
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    EXPECT_TRUE(defaults.readAll().contains("x-scheme-handler/tel=" + AddressBookPlugin::FileName.toUtf8()));
    EXPECT_TRUE(QDir(started.path()).isEmpty());
    // Removal has to work out the same folders as installing did; if it followed the relative
    // paths it would find nothing and return -1.
    EXPECT_EQ(Globals::UninstallPlugin(), 0) << "found where it was put";
}

TEST(AddressBookPlugin, InstallReplacesAnOutdatedPluginAndAsksTheAddressBookToQuitAfterwards)
{
    PluginHome home;
    home.InstallVersion("2.0.5");
    FakeOtherPrograms programs;
    // In capitals here but asked to quit as "adrb" below: the letter case of a running program's
    // name makes no difference.
    programs.processes.running = {"ADRB"};
    // Below any version, so the last check also fails if the callback never runs.
    qint32 versionWhenAsked = -1;
    // Reads the entry at the moment of the request. Asked before the new entry is written, it
    // would find 2.0.5, which is 205 and too low.
    programs.processes.onQuit = [&] { versionWhenAsked = AddressBookPlugin::VersionOf(home.Entry()); };

    ASSERT_TRUE(Globals::InstallPlugin());
    EXPECT_EQ(programs.processes.quitAsked, QStringList{"adrb"});
    EXPECT_GE(versionWhenAsked, RequiredVersion) << "asked before the copy";
}

TEST(AddressBookPlugin, FailedInstallKeepsTheInstalledPlugin)
{
    PluginHome home;
    home.InstallVersion("2.0.5");
    const QByteArray before = home.Entry();
    FakeOtherPrograms programs;
    // Something has to be running, or the empty quit list below would prove nothing about a failed
    // install.
    programs.processes.running = {"adrb"};
    ScopedDesktopEntries failing(std::make_unique<FailingDesktopEntries>());

    EXPECT_FALSE(Globals::InstallPlugin());
    EXPECT_EQ(home.Entry(), before);
    EXPECT_TRUE(home.MimeApps().isEmpty()) << "no handler for a plug-in that is not there";
    EXPECT_TRUE(programs.processes.quitAsked.isEmpty());
}

TEST(AddressBookPlugin, InstallWithoutTheShippedEntryChangesNothing)
{
    PluginHome home;
    home.InstallVersion("2.0.5");
    const QByteArray before = home.Entry();
    QTemporaryDir emptyBundle;
    ASSERT_TRUE(QDir().mkpath(emptyBundle.path() + "/Contents/Resources"));
    Bundle::SetAppPath(emptyBundle.path());
    // The bundle path is shared by the whole process. The result is kept and the path put back
    // before anything is checked, so a failed check cannot leave later tests with the empty
    // bundle.
    const bool installed = Globals::InstallPlugin();
    Bundle::SetAppPath(TestPaths::AppDir());

    EXPECT_FALSE(installed);
    EXPECT_EQ(home.Entry(), before);
}

// The results are -1 when there is no plug-in to remove, 0 when it was removed and 1 when removing
// failed.
TEST(AddressBookPlugin, UninstallResults)
{
    {
        PluginHome home;
        EXPECT_EQ(Globals::UninstallPlugin(), -1) << "no folder";
        home.MakeFolder();
        EXPECT_EQ(Globals::UninstallPlugin(), -1) << "no file";
    }
    {
        PluginHome home;
        FakeOtherPrograms programs;
        ASSERT_TRUE(Globals::InstallPlugin());
        // Set after installing, so the one request recorded below comes from the removal.
        programs.processes.running = {"adrb"};
        bool presentWhenAsked = false;
        // Removal asks first and deletes afterwards, the reverse of installing, which writes the
        // entry before it asks.
        programs.processes.onQuit = [&] { presentWhenAsked = QFile::exists(home.EntryPath()); };

        EXPECT_EQ(Globals::UninstallPlugin(), 0);
        EXPECT_FALSE(QFile::exists(home.EntryPath()));
        EXPECT_EQ(programs.processes.quitAsked, QStringList{"adrb"});
        EXPECT_TRUE(presentWhenAsked) << "asked after the delete";
        EXPECT_EQ(home.MimeApps(), "[Default Applications]\n");
        EXPECT_EQ(Globals::UninstallPlugin(), -1);
    }
    {
        PluginHome home;
        home.InstallVersion("2.3.1");
        ScopedDesktopEntries failing(std::make_unique<FailingDesktopEntries>());
        EXPECT_EQ(Globals::UninstallPlugin(), 1) << "the file cannot be deleted";
        EXPECT_TRUE(QFile::exists(home.EntryPath()));
    }
}

// A mimeapps.list that cannot be rewritten (a full disk) fails the removal as a locked
// entry does, and leaves the plug-in whole: still the handler of tel: links and still
// installed, so the next removal, with room again, does it all.
TEST(AddressBookPlugin, UninstallThatCannotTakeOffTheHandlerKeepsThePluginAndFails)
{
    PluginHome home;
    FakeOtherPrograms programs;
    ASSERT_TRUE(Globals::InstallPlugin());
    const QByteArray entry = home.Entry();
    const QByteArray mimeApps = home.MimeApps();
    {
        // The inner block gives the disk its room back before the second removal.
        FullDisk disk(0);
        EXPECT_EQ(Globals::UninstallPlugin(), 1);
    }
    // Had the entry been deleted before the list was rewritten, mimeapps.list would now name a
    // plug-in that is gone.
    EXPECT_EQ(home.Entry(), entry);
    EXPECT_EQ(home.MimeApps(), mimeApps);

    EXPECT_EQ(Globals::UninstallPlugin(), 0);
    EXPECT_FALSE(QFile::exists(home.EntryPath()));
    EXPECT_EQ(home.MimeApps(), "[Default Applications]\n");
}

TEST(AddressBookPlugin, LaunchABOpensTheAddressBookWithTheDesktopsHandler)
{
    PluginHome home;
    ScopedRecordingDesktopServices desktop;
    Globals::LaunchAB();
    // The first call opens "contacts" beside the applications folder; this variable, once set,
    // takes its place. It is unset again because the environment is shared with later tests.
    qputenv("TELVANTA_ADDRESS_BOOK", "/tmp/telvanta-contacts.vcf");
    Globals::LaunchAB();
    qunsetenv("TELVANTA_ADDRESS_BOOK");
    const QStringList opened = {DesktopServices::FileURL(QFileInfo(home.Folder()).path() + "/contacts"),
                                DesktopServices::FileURL("/tmp/telvanta-contacts.vcf")};
    EXPECT_EQ(desktop->opened, opened);
}

} // namespace
