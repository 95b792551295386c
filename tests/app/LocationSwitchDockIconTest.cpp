/*
 * Checks how the choice to run without a Dock icon is stored, read and applied. A usable choice in
 * the user's own file decides; otherwise LSUIElement in the bundle's Info.plist does. The fixture
 * can take away write permission on the bundle, to show that a choice never needs to touch it, and
 * XDG_CONFIG_HOME is switched to stand for a second user. Since a launch decides once, that part
 * runs in child processes, while the change of window types is also tested on the TaskbarPresence
 * filter alone.
 */
#include "app/StartupFixture.h"
#include "settings/DockIconSwitch.h"
#include "shell/TaskbarPresence.h"
#include "support/ChildProcessTest.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Set only in the child process. Its absence tells the test that it is the parent run.
const char* const ChildVariable = "TELVANTA_TEST_DOCK_ICON_LAUNCH";

// A bundle date long past, so a new one would show.
const QDateTime LongAgo = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

// Sets access and modification time alike, in whole seconds with no nanoseconds, so that the time
// read back equals the one given exactly.
void SetModified(const QString& path, const QDateTime& time)
{
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time.toSecsSinceEpoch();
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

QDateTime Modified(const QString& path) { return QFileInfo(path).lastModified().toUTC(); }

// The configuration folder of another user of the same installed copy, for the life of
// the object.
class ConfigHome {
public:
    // The value found here is put back by the destructor, so the first user's folder is in force
    // again as soon as the object's scope ends.
    explicit ConfigHome(const QString& path) : saved(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
    }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", saved); }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

private:
    QByteArray saved;
};

class DockIconChoice : public StartupTest {
protected:
    void TearDown() override
    {
        // Nothing can be removed from a folder without write permission, so the owner gets it back
        // before the bundle is cleaned up.
        for (const QString& folder : {bundle.Path() + "/Contents", bundle.Path()})
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Matters for the test that puts a folder at this path. Where there is a plain file or
        // nothing, QDir sees no folder and does nothing.
        QDir(Preferences::DockIconChoicePath()).removeRecursively();
        StartupTest::TearDown();
    }

    // The installed program as an ordinary user finds it: no write permission anywhere in
    // its folder. Info.plist holds LSUIElement as given.
    void InstallReadOnly(const QByteArray& value)
    {
        // The order goes from the inside out: the file is written while its folder still allows
        // it, then the permissions go from the file, from Contents and last from the bundle.
        TestFiles::Write(bundle.InfoPlist(), "<plist><dict><key>LSUIElement</key>" + value + "</dict></plist>");
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        ASSERT_TRUE(QFile::setPermissions(bundle.InfoPlist(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        ASSERT_TRUE(QFile::setPermissions(bundle.Path() + "/Contents", readOnly));
        // Set after the last write. Changing permissions does not alter the modification time, so
        // the date survives the next line.
        SetModified(bundle.Path(), LongAgo);
        ASSERT_TRUE(QFile::setPermissions(bundle.Path(), readOnly));
    }
};

} // namespace

TEST_F(DockIconChoice, TheUsersChoiceComesBeforeTheBundlesDefault)
{
    // A null array stands for no file at all; the loop tests isNull, so an empty file would be a
    // different case.
    const QByteArray none;
    const QByteArray damaged = "<plist><dict><key>LSUIElement</key>";
    const auto choice = [](const char* value) {
        return QByteArray("<plist version=\"1.0\"><dict><key>LSUIElement</key>") + value + "</dict></plist>";
    };
    struct Case {
        const char* what;
        QByteArray bundleValue;
        QByteArray usersFile;
        bool hidden;
    };
    // In the rows where the user's file counts as none, the bundle's value is the opposite of what
    // the file would say if it were accepted. The string "0" in the user's file, for example,
    // would give false, but the bundle's "1" gives true.
    const Case cases[] = {
        {"no choice, bundle shows the icon", "<string>0</string>", none, false},
        {"no choice, bundle hides it", "<string>1</string>", none, true},
        {"no choice, bundle hides it as a Boolean", "<true/>", none, true},
        {"no choice, bundle without the key", "", none, false},
        {"user hides, bundle shows", "<string>0</string>", choice("<true/>"), true},
        {"user shows, bundle hides", "<string>1</string>", choice("<false/>"), false},
        {"damaged choice counts as none", "<string>1</string>", damaged, true},
        {"choice of another type counts as none", "<string>1</string>", choice("<string>0</string>"), true},
        {"no dictionary counts as none", "<string>0</string>", "<plist><true/></plist>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the previous case would otherwise decide the cases that have no choice.
        QFile::remove(Preferences::DockIconChoicePath());
        TestFiles::Write(bundle.InfoPlist(), "<plist><dict><key>LSUIElement</key>" + c.bundleValue + "</dict></plist>");
        if (!c.usersFile.isNull()) {
            QDir().mkpath(QFileInfo(Preferences::DockIconChoicePath()).absolutePath());
            TestFiles::Write(Preferences::DockIconChoicePath(), c.usersFile);
        }

        EXPECT_EQ(Preferences::LSUIElementAtNextLaunch(), c.hidden);
    }
}

TEST_F(DockIconChoice, TheChoiceIsTheUsersOwnAndLeavesTheProgramFolderAlone)
{
    InstallReadOnly("<string>0</string>");
    const QByteArray plist = TestFiles::Read(bundle.InfoPlist());

    Preferences::SetLSUIElement(false);
    EXPECT_FALSE(QFileInfo::exists(Preferences::DockIconChoicePath())) << "already so: nothing written";

    Preferences::SetLSUIElement(true);

    EXPECT_TRUE(Preferences::LSUIElementAtNextLaunch());
    EXPECT_EQ(TestFiles::Read(bundle.InfoPlist()), plist);
    // Creating, renaming or removing an entry directly in the bundle folder would have changed its
    // date, even if the entry were gone again by now.
    EXPECT_EQ(Modified(bundle.Path()), LongAgo);
    EXPECT_EQ(QFileInfo(Preferences::DockIconChoicePath()).absolutePath(),
              QFileInfo(PreferencesDomain::FilePath()).absolutePath())
        << "beside the settings";
    {
        // A fresh configuration folder holds no choice, so the bundle's "0" applies to this second
        // user, and choosing false again writes nothing.
        const QTemporaryDir otherHome;
        const ConfigHome other(otherHome.filePath("config"));
        EXPECT_FALSE(Preferences::LSUIElementAtNextLaunch());
        Preferences::SetLSUIElement(false);
        EXPECT_FALSE(QFileInfo::exists(Preferences::DockIconChoicePath()));
    }
    // The other user's folder is out of force again, and the first user's choice is still there.
    EXPECT_TRUE(Preferences::LSUIElementAtNextLaunch());

    Preferences::SetLSUIElement(false);
    EXPECT_FALSE(Preferences::LSUIElementAtNextLaunch());
    EXPECT_EQ(TestFiles::Read(bundle.InfoPlist()), plist);
    EXPECT_TRUE(alerts->requests.isEmpty());
}

TEST_F(DockIconChoice, AChoiceThatCannotBeWrittenIsTold)
{
    InstallReadOnly("<string>0</string>");
    // A folder where the file should be: nothing can replace it.
    ASSERT_TRUE(QDir().mkpath(Preferences::DockIconChoicePath()));

    Preferences::SetLSUIElement(true);

    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].error, "Your Dock icon setting could not be saved.");
    EXPECT_TRUE(alerts->requests[0].explanation.contains("\"" + Preferences::DockIconChoicePath() + "\""))
        << alerts->requests[0].explanation.toStdString();
    EXPECT_TRUE(alerts->requests[0].explanation.contains("it starts with its Dock icon"))
        << alerts->requests[0].explanation.toStdString();
    // The folder in the file's place holds no choice, so the bundle's "0" still decides.
    EXPECT_FALSE(Preferences::LSUIElementAtNextLaunch());
    EXPECT_TRUE(QFileInfo(Preferences::DockIconChoicePath()).isDir());
}

// The Dock icon is decided once per launch, so each launch runs in a child process: the
// child's value is "1" or "0" (whether it should start without a Dock icon) and the
// configuration folder of the user who launches it.
TEST_F(DockIconChoice, TheNextLaunchOfThisUserStartsWithoutTheDockIconAndNoOtherUsers)
{
    // The parent stores the choice and starts this same test twice by name; each child skips this
    // block and performs one launch.
    if (!qEnvironmentVariableIsSet(ChildVariable)) {
        InstallReadOnly("<string>0</string>");
        Preferences::SetLSUIElement(true);
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        // Has to match this test's suite and name exactly, because the child selects the test by
        // it.
        const QString test = "DockIconChoice.TheNextLaunchOfThisUserStartsWithoutTheDockIconAndNoOtherUsers";
        {
            SCOPED_TRACE("this user");
            RerunInChildProcess(test.toLatin1().constData(), ChildVariable, "1:" + config);
        }
        QTemporaryDir otherHome;
        SCOPED_TRACE("another user");
        RerunInChildProcess(test.toLatin1().constData(), ChildVariable, "0:" + otherHome.filePath("config"));
        return;
    }
    const QString launch = qEnvironmentVariable(ChildVariable);
    const bool hidden = launch.startsWith("1:");
    // "1:/home/x/config" gives hidden = true and the folder "/home/x/config". Just the first two
    // characters are cut off, so a colon within the path does no harm.
    const ConfigHome user(launch.mid(2));

    MakeApp().Open();

    // This is the value the running launch works with, unlike LSUIElementAtNextLaunch, which tells
    // what a later one will find.
    EXPECT_EQ(Preferences::GetLSUIElement(), hidden);
    QWidget window;
    QDialog dialog;
    window.show();
    dialog.show();
    EXPECT_EQ(window.windowType(), hidden ? Qt::Tool : Qt::Window);
    EXPECT_EQ(dialog.windowType(), hidden ? Qt::Tool : Qt::Dialog);
}

TEST(LocationSwitchTaskbar, WithoutDockIconWindowsBecomeToolWindows)
{
    TaskbarPresence filter;
    // Installed on the application, the filter sees the events of every widget, the nested one and
    // the menu included, and has to leave those two as they are.
    qApp->installEventFilter(&filter);
    QWidget window;
    auto* inside = new QWidget(&window);
    QDialog dialog;
    QMenu menu;
    menu.addAction("Item");

    window.show();
    dialog.show();
    menu.popup(QPoint(10, 10));

    EXPECT_EQ(window.windowType(), Qt::Tool);
    // Qt hides a widget whose window flags are changed, so the window must have been shown again
    // after it became a tool window.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(dialog.windowType(), Qt::Tool);
    EXPECT_EQ(inside->windowType(), Qt::Widget);
    EXPECT_EQ(menu.windowType(), Qt::Popup);
    menu.close();

    // With the filter removed, a new window keeps its ordinary type.
    qApp->removeEventFilter(&filter);
    QWidget ordinary;
    ordinary.show();
    EXPECT_EQ(ordinary.windowType(), Qt::Window);
}
