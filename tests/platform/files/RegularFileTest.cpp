#include "about/AboutWindow.h"
#include "dialing/LogModule.h"
#include "dialing/NotWrittenAlert.h"
#include "dialing/RecentCallsFile.h"
#include "log/LogFilter.h"
#include "log/LogSlices.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/system/Bundle.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/files/FileLocations.h"
#include "platform/desktop/HelpBook.h"
#include "platform/files/PreferencesDomain.h"
#include "support/TestFiles.h"
#include "platform/files/PropertyList.h"
#include "platform/files/RegularFile.h"
#include "platform/files/TemporaryName.h"
#include "plugin/AddressBookPlugin.h"
#include "shell/ErrorException.h"
#include "shell/TextResource.h"
#include "support/CurrentLocationScope.h"
#include "support/FuseBindMount.h"
#include "support/OtherUser.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"
#include "support/StandardErrorCapture.h"
#include "support/TestPaths.h"
#include "support/WatchingReader.h"
#include "toolkit/SATextArea.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// What can stand where the program expects one of its files.
enum class Stranger { Fifo, Folder, Zero };

const char* NameOf(Stranger kind)
{
    switch (kind) {
    case Stranger::Fifo: return "a FIFO";
    case Stranger::Folder: return "a folder";
    case Stranger::Zero: return "/dev/zero";
    }
    return "";
}

// A node of /dev/zero's own numbers where the system lets us make one, so that a writer
// that follows the path and replaces what it finds cannot replace the system's /dev/zero;
// elsewhere a link to it, which such a writer could not replace anyway.
bool Place(Stranger kind, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Stranger::Fifo: return ::mkfifo(name.constData(), 0600) == 0;
    case Stranger::Folder: return ::mkdir(name.constData(), 0700) == 0;
    case Stranger::Zero:
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0
               || ::symlink("/dev/zero", name.constData()) == 0;
    }
    return false;
}

void Clear(const QString& path)
{
    if (!QFileInfo(path).isSymLink() && QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        ::unlink(QFile::encodeName(path).constData());
}

// Runs body on this thread and ends the whole test binary when it has not returned within
// the limit: a blocked open() cannot be interrupted, and a failed run beats a hung one.
void WithinLimit(const std::string& what, const std::function<void()>& body)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, 5s, [&] { return done; })) {
            std::fprintf(stderr, "FAILED: %s did not return within 5 s\n", what.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    body();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
}

// The window with its credits-file reading open to the test.
class CreditsFromFile : public AboutWindow {
public:
    using AboutWindow::SetCreditsFieldText;
    using AboutWindow::SetCreditsFieldTextFromString;
    SATextArea* Field() const { return findChild<SATextArea*>("EditAppCredits"); }
};

// One reader or writer of the program's own files: where it looks, and whether it acted
// as it does for a file that cannot be opened. Every case must also return in time and
// leave what stands there as it was; the call log, which drops a line it cannot write,
// tells the user so.
struct User {
    const char* name;
    std::function<QString()> path;
    std::function<bool()> refused;
};

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Resources()));
        Bundle::SetAppPath(bundle.path());
    }

    void TearDown() override
    {
        Bundle::SetAppPath(TestPaths::AppDir());
        LogModule::LogFile.clear();
    }

    QString Resources() const { return bundle.path() + "/Contents/Resources"; }
    QString Own(const QString& name) const { return folder.path() + '/' + name; }

    CurrentLocationScope scope;
    QTemporaryDir bundle;
    QTemporaryDir folder;
};

TEST_F(RegularFileTest, WhatIsNoRegularFileCountsAsAFileThatCannotBeOpened)
{
    const QRegularExpression anything(".");
    const QList<RecentCallEntry> calls{{0, "555 1234", "main", "555 1234", {}}};
    const QString settings = PreferencesDomain::FilePath();
    const QString damaged = settings + ".bad";
    const std::vector<User> users = {
        {"the settings, read", [&] { return settings; },
         [&] { return PreferencesDomain().State() == PreferencesDomain::Found::Unreadable; }},
        {"a property list, written", [&] { return Own("bookmark.inetloc"); },
         [&] {
             return !PropertyList::WriteFile(Own("bookmark.inetloc"), QVariant::fromValue(OrderedDict()));
         }},
        {"Recent Calls, read", [&] { return Own("Recent Calls"); },
         [&] { return RecentCallsFile::Read(Own("Recent Calls")).isEmpty(); }},
        {"Recent Calls, written", [&] { return Own("Recent Calls"); },
         [&] { return !RecentCallsFile::Write(Own("Recent Calls"), calls); }},
        {"the call log, appended", [&] { return LogModule::LogFile = Own("Telvanta.log"); },
         [&] {
             ScopedRecordingAlerts alerts;
             NotWrittenAlert::told = false;
             LogModule::LogEvent("Busy.");
             QCoreApplication::processEvents();
             NotWrittenAlert::told = false;
             return alerts->requests.size() == 1
                    && alerts->requests[0].explanation.contains("\"" + Own("Telvanta.log") + "\"");
         }},
        {"the call log, read whole", [&] { return LogModule::LogFile = Own("Telvanta.log"); },
         [] { return LogModule::LogGet().isEmpty(); }},
        {"the call log, cleared", [&] { return LogModule::LogFile = Own("Telvanta.log"); },
         [] {
             LogModule::LogClear();
             return true;
         }},
        {"the call log, read by the window", [&] { return Own("Telvanta.log"); },
         [&] {
             return LogSlices::OfFile(Own("Telvanta.log"))->AtEnd()
                    && !LogSlices::MatchingLines(Own("Telvanta.log"), anything)
                    && LogFilter::FilteredLines(Own("Telvanta.log"), anything).isEmpty();
         }},
        {"the help", [&] { return Own("help/index.html"); },
         [&] { return !HelpBook(Own("help"), [](const QUrl&) { return true; }).OpenIndex(); }},
        {"the credits", [&] { return Resources() + "/Credits.txt"; },
         [] {
             CreditsFromFile about;
             about.SetCreditsFieldTextFromString("as before", false);
             about.SetCreditsFieldText("Credits", true);
             return about.Field()->toPlainText() == "as before";
         }},
        {"a text resource", [&] { return Resources() + "/Sample.txt"; },
         [] { return TextResource("Sample.txt").Get().isEmpty(); }},
        {"the plug-in, read from Resources",
         [&] { return Resources() + '/' + AddressBookPlugin::FileName; },
         [] { return !Globals::InstallPlugin(); }},
        {"a desktop entry, written",
         [] { return DesktopEntries::Current().Folder() + "/telvanta-test.desktop"; },
         [] {
             return !DesktopEntries::Current().Write("telvanta-test.desktop", "[Desktop Entry]\n");
         }},
        {"mimeapps.list, rewritten",
         [] {
             return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + "/mimeapps.list";
         },
         [] {
             return !DesktopEntries::Current().SetDefault("x-scheme-handler/tel", "telvanta-test.desktop");
         }},
        {"the error log, written",
         [] { return FileLocations::Desktop() + '/' + Bundle::DisplayName() + " error.log"; },
         [] {
             QString failure;
             return !ErrorException("test").WriteLog(&failure) && failure.contains("not a regular file");
         }},
        {"the address book", [&] { return Own("contacts.vcf"); },
         [&] { return AddressBook(Own("contacts.vcf")).People().isEmpty(); }},
    };
    for (const User& user : users) {
        for (const Stranger kind : {Stranger::Fifo, Stranger::Folder, Stranger::Zero}) {
            const std::string what = std::string(user.name) + " with " + NameOf(kind) + " in its place";
            const QString path = user.path();
            ASSERT_TRUE(Place(kind, path)) << what;
            bool refused = false;
            WithinLimit(what, [&] { refused = user.refused(); });
            EXPECT_TRUE(refused) << what;
            const QFileInfo there(path);
            EXPECT_TRUE(there.isSymLink() || (there.exists() && !there.isFile())
                        || QFileInfo::exists(path + ".bad"))
                << what << ": what stood there is kept";
            Clear(path);
            Clear(damaged);
        }
    }
}

// What a test does while a save's new file is being flushed, as a slow disk gives others
// time to: once, at the next save.
std::function<void()> duringFlush;

class DuringFlush {
public:
    explicit DuringFlush(std::function<void()> act)
    {
        duringFlush = std::move(act);
        RegularFile::BeforeSync = [](const QString&) {
            if (const std::function<void()> act = std::exchange(duringFlush, nullptr))
                act();
        };
    }
    ~DuringFlush()
    {
        RegularFile::BeforeSync = nullptr;
        duringFlush = nullptr;
    }
    DuringFlush(const DuringFlush&) = delete;
    DuringFlush& operator=(const DuringFlush&) = delete;
};

std::set<QString> Entries(const QString& folder)
{
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return {names.begin(), names.end()};
}

mode_t Permissions(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// An ACL in the form the kernel takes as system.posix_acl_access or system.posix_acl_default:
// a version, then each entry's tag, permissions and user or group, little-endian, in the
// order of their tags.
struct AclEntry {
    quint16 tag;
    quint16 permissions;
    quint32 id;
};
constexpr quint32 kNoId = 0xffffffff;
QByteArray Acl(std::initializer_list<AclEntry> entries)
{
    QByteArray bytes;
    const auto add = [&](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
    };
    add(2, 4);
    for (const AclEntry& entry : entries) {
        add(entry.tag, 2);
        add(entry.permissions, 2);
        add(entry.id, 4);
    }
    return bytes;
}

// The ACL that setfacl -m u:nobody:r gives a file of mode 0640.
QByteArray NobodyMayRead()
{
    return Acl({{0x01, 6, kNoId}, {0x02, 4, 65534}, {0x04, 4, kNoId}, {0x10, 4, kNoId}, {0x20, 0, kNoId}});
}

constexpr uid_t kDaemon = 1;

// The default ACL that setfacl -d -m u:daemon:rw gives a folder of mode 0755: every file made
// in it takes an entry for daemon.
QByteArray DaemonMayReadAndWriteNewFiles()
{
    return Acl({{0x01, 7, kNoId}, {0x02, 6, kDaemon}, {0x04, 5, kNoId}, {0x10, 7, kNoId}, {0x20, 5, kNoId}});
}

QByteArray Attribute(const QString& path, const char* name)
{
    QByteArray value(4096, Qt::Uninitialized);
    const ssize_t size = ::lgetxattr(QFile::encodeName(path).constData(), name, value.data(), size_t(value.size()));
    return size < 0 ? QByteArray() : value.left(size);
}

// Sets an attribute on a test's file; where the file system takes none, why not.
QString SetAttribute(const QString& path, const char* name, const QByteArray& value)
{
    if (::lsetxattr(QFile::encodeName(path).constData(), name, value.constData(), size_t(value.size()), 0) == 0)
        return {};
    return QStringLiteral("the file system of %1 takes no %2 (%3)")
        .arg(path, QString::fromLatin1(name), QString::fromLocal8Bit(std::strerror(errno)));
}

// The new version is written beside the file under a name of the program's own, which a
// later save can tell from the user's copies, and no name of it is left once it is in place.
TEST(SaveWhole, TheNewVersionIsWrittenUnderTheProgramsOwnName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Recent Calls");
    TestFiles::Write(path, "old");
    std::set<QString> whileFlushed;
    {
        const DuringFlush look([&] { whileFlushed = Entries(folder.path()); });
        ASSERT_TRUE(RegularFile::SaveWhole(path, "new"));
    }
    ASSERT_EQ(whileFlushed.size(), 2u);
    EXPECT_TRUE(whileFlushed.count("Recent Calls"));
    const QString temporary = *std::find_if(whileFlushed.begin(), whileFlushed.end(),
                                            [](const QString& name) { return name != "Recent Calls"; });
    EXPECT_TRUE(TemporaryName::IsOf(QFile::encodeName(temporary), "Recent Calls")) << temporary.toStdString();
    EXPECT_EQ(Entries(folder.path()), std::set<QString>{"Recent Calls"});
    EXPECT_EQ(TestFiles::Read(path), "new");
}

// A link made or changed while the new file is flushed (a dotfiles manager adopting the file)
// stays a link: the new version replaces the file it leads to at the moment of the rename,
// written beside that one (with its permissions) where it lies in another folder, and nothing
// is left where it was first written. Links that go round are told, not written over.
TEST(SaveWhole, ALinkMadeDuringTheFlushStaysALinkAndTheFileItLeadsToIsReplaced)
{
    struct Case {
        const char* what;
        std::function<void(const QDir& root)> before;
        std::function<void(const QDir& root)> during;
        // What each folder holds afterwards, and where the new version is.
        std::map<QString, std::set<QString>> folders;
        QString replaced;
        mode_t mode;
    };
    const auto link = [](const QString& to, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()), 0) << at.toStdString();
    };
    const auto move = [](const QString& from, const QString& to) {
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    };
    const auto file = [](const QString& at, mode_t mode) {
        TestFiles::Write(at, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(at).constData(), mode), 0);
    };
    const std::vector<Case> cases = {
        {"the file adopted into another folder, a link in its place",
         [&](const QDir& root) { file(root.filePath("home/f"), 0640); },
         [&](const QDir& root) {
             move(root.filePath("home/f"), root.filePath("dotA/f"));
             link(root.filePath("dotA/f"), root.filePath("home/f"));
         },
         {{"home", {"f"}}, {"dotA", {"f"}}, {"dotB", {}}}, "dotA/f", 0640},
        {"the file copied to another disk and linked there",
         [&](const QDir& root) { file(root.filePath("home/f"), 0604); },
         [&](const QDir& root) {
             ASSERT_TRUE(QFile::copy(root.filePath("home/f"), root.filePath("dotA/f")));
             ASSERT_EQ(::chmod(QFile::encodeName(root.filePath("dotA/f")).constData(), 0604), 0);
             ASSERT_TRUE(QFile::remove(root.filePath("home/f")));
             link(root.filePath("dotA/f"), root.filePath("home/f"));
         },
         {{"home", {"f"}}, {"dotA", {"f"}}, {"dotB", {}}}, "dotA/f", 0604},
        {"a link turned to a file in another folder",
         [&](const QDir& root) {
             file(root.filePath("dotA/f"), 0600);
             file(root.filePath("dotB/f"), 0644);
             link(root.filePath("dotA/f"), root.filePath("home/f"));
         },
         [&](const QDir& root) {
             ASSERT_TRUE(QFile::remove(root.filePath("home/f")));
             link(root.filePath("dotB/f"), root.filePath("home/f"));
         },
         {{"home", {"f"}}, {"dotA", {"f"}}, {"dotB", {"f"}}}, "dotB/f", 0644},
        {"the file kept under another name beside a link",
         [&](const QDir& root) { file(root.filePath("home/f"), 0640); },
         [&](const QDir& root) {
             move(root.filePath("home/f"), root.filePath("home/f.real"));
             link("f.real", root.filePath("home/f"));
         },
         {{"home", {"f", "f.real"}}, {"dotA", {}}, {"dotB", {}}}, "home/f.real", 0640},
        {"a relative link to a link",
         [&](const QDir& root) { file(root.filePath("home/f"), 0640); },
         [&](const QDir& root) {
             move(root.filePath("home/f"), root.filePath("dotA/f"));
             link("../dotA/f", root.filePath("dotB/g"));
             link("../dotB/g", root.filePath("home/f"));
         },
         {{"home", {"f"}}, {"dotA", {"f"}}, {"dotB", {"g"}}}, "dotA/f", 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        const QDir root(temporary.path());
        for (const char* folder : {"home", "dotA", "dotB"})
            ASSERT_TRUE(root.mkdir(folder));
        c.before(root);
        const QString path = root.filePath("home/f");
        const QString linkedBefore = QFileInfo(path).symLinkTarget();
        QString reason;
        {
            const DuringFlush adopt([&] { c.during(root); });
            EXPECT_TRUE(RegularFile::SaveWhole(path, "new", &reason)) << reason.toStdString();
        }
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << "the link stays";
        EXPECT_EQ(TestFiles::Read(root.filePath(c.replaced)), "new");
        EXPECT_EQ(Permissions(root.filePath(c.replaced)), c.mode);
        for (const auto& [folder, names] : c.folders)
            EXPECT_EQ(Entries(root.filePath(folder)), names) << folder.toStdString();
        if (!linkedBefore.isEmpty() && linkedBefore != QFileInfo(root.filePath(c.replaced)).absoluteFilePath())
            EXPECT_EQ(TestFiles::Read(linkedBefore), "old") << "the file the link led to before is left as it was";
    }

    SCOPED_TRACE("links that go round");
    QTemporaryDir temporary;
    const QDir root(temporary.path());
    const QString path = root.filePath("f");
    TestFiles::Write(path, "old");
    QString reason;
    {
        const DuringFlush loop([&] {
            ASSERT_TRUE(QFile::remove(path));
            link("g", path);
            link("f", root.filePath("g"));
        });
        EXPECT_FALSE(RegularFile::SaveWhole(path, "new", &reason));
    }
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ELOOP)));
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), root.filePath("g"));
    EXPECT_EQ(Entries(root.path()), (std::set<QString>{"f", "g"}));
}

// A settings save keeps what the old file had beyond its bytes: its mode, an extended
// attribute of the user's (a backup tool's mark) and its ACL (an entry that lets the backup
// tool's user read it); through a link, those of the file the link leads to. Nothing is told.
TEST_F(RegularFileTest, ASaveKeepsTheOldFilesExtendedAttributesAndACL)
{
    const QString settings = PreferencesDomain::FilePath();
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "the file a link at the settings' name leads to" : "the settings file");
        PreferencesDomain first;
        first.Set("NSWindow Frame Main", "10 10 300 200");
        ASSERT_TRUE(first.Synchronize());
        const QString file = linked ? Own("dotfiles/settings.plist") : settings;
        if (linked) {
            ASSERT_TRUE(QDir().mkpath(Own("dotfiles")));
            ASSERT_TRUE(QFile::rename(settings, file));
            ASSERT_TRUE(QFile::link(file, settings));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        for (const QString& why : {SetAttribute(file, "user.tag", "keep"),
                                   SetAttribute(file, "system.posix_acl_access", NobodyMayRead())})
            if (!why.isEmpty())
                GTEST_SKIP() << why.toStdString();
        const QByteArray acl = Attribute(file, "system.posix_acl_access");
        ASSERT_FALSE(acl.isEmpty());

        StandardErrorCapture errors;
        PreferencesDomain moved;
        moved.Set("NSWindow Frame Main", "40 40 300 200");
        QString problem;
        ASSERT_TRUE(moved.Synchronize(&problem)) << problem.toStdString();

        EXPECT_EQ(PreferencesDomain().Get("NSWindow Frame Main").toString(), "40 40 300 200");
        EXPECT_EQ(QFileInfo(settings).isSymLink(), linked);
        EXPECT_EQ(Attribute(file, "user.tag"), "keep");
        EXPECT_EQ(Attribute(file, "system.posix_acl_access"), acl);
        EXPECT_EQ(Permissions(file), 0640u);
        EXPECT_FALSE(errors.Text().contains("extended attributes")) << errors.Text().toStdString();
        QFile::remove(settings);
        QFile::remove(file);
    }
}

// A folder whose default ACL gives another user access to every new file: a save ends with
// exactly the access the old file gave, so a file that had no ACL gets none from the folder
// (mode kept, no entry for daemon), and one that had an ACL keeps its own; the settings and
// any other file the program replaces alike.
TEST_F(RegularFileTest, ASavedFileGivesNoMoreAccessThanTheOldOneInAFolderWithADefaultACL)
{
    struct Case {
        const char* what;
        bool hadAcl;
        bool settings;
    };
    const QList<Case> cases = {
        {"a file without an ACL", false, false},
        {"a file with an ACL of its own", true, false},
        {"the settings without an ACL", false, true},
        {"the settings with an ACL of their own", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString file = Own("shared/saved.txt");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        if (c.settings) {
            PreferencesDomain first;
            first.Set("NSWindow Frame Main", "10 10 300 200");
            ASSERT_TRUE(first.Synchronize());
            file = PreferencesDomain::FilePath();
        } else {
            TestFiles::Write(file, "old");
        }
        const QString folder = QFileInfo(file).absolutePath();
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        if (const QString why = SetAttribute(folder, "system.posix_acl_default", DaemonMayReadAndWriteNewFiles());
            !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        if (c.hadAcl)
            ASSERT_EQ(SetAttribute(file, "system.posix_acl_access", NobodyMayRead()), QString());
        const QByteArray before = Attribute(file, "system.posix_acl_access");
        ASSERT_EQ(before.isEmpty(), !c.hadAcl);

        StandardErrorCapture errors;
        QString problem;
        if (c.settings) {
            PreferencesDomain again;
            again.Set("NSWindow Frame Main", "40 40 300 200");
            ASSERT_TRUE(again.Synchronize(&problem)) << problem.toStdString();
        } else {
            ASSERT_TRUE(RegularFile::SaveWhole(file, "new", &problem)) << problem.toStdString();
        }

        EXPECT_EQ(Attribute(file, "system.posix_acl_access"), before)
            << (c.hadAcl ? "its own ACL is kept" : "the folder's entries were taken");
        EXPECT_EQ(Permissions(file), 0640u);
        EXPECT_FALSE(errors.Text().contains("extended attributes")) << errors.Text().toStdString();
        ::removexattr(QFile::encodeName(folder).constData(), "system.posix_acl_default");
        QFile::remove(file);
    }
}

// What a test does each time a save's new file is flushed, while it lives.
std::function<void()> atEachFlush;

class AtEachFlush {
public:
    explicit AtEachFlush(std::function<void()> act)
    {
        atEachFlush = std::move(act);
        RegularFile::BeforeSync = [](const QString&) { atEachFlush(); };
    }
    ~AtEachFlush()
    {
        RegularFile::BeforeSync = nullptr;
        atEachFlush = nullptr;
    }
    AtEachFlush(const AtEachFlush&) = delete;
    AtEachFlush& operator=(const AtEachFlush&) = delete;
};

// daemon, whom the default ACL of the settings' folder names, watches the folder and opens
// each file as it appears there, and again while each save is flushed, as a slow disk gives
// time to; the settings (mode 0640) give daemon nothing, and daemon reads none of the bytes
// of 20 saves: not from a new version under its temporary name, and not through a descriptor
// kept open until it has taken the settings' place. Alike for settings with an ACL of their
// own, which they keep exactly. A new file that the default ACL does give daemon is read: the
// reader was watching.
TEST_F(RegularFileTest, NoOneTheFoldersDefaultACLNamesReadsTheSavesOfAFileThatGivesThemNothing)
{
    if (!OtherUser::Available())
        GTEST_SKIP() << "only root can run a reader as another user (daemon)";
    for (const bool hadAcl : {false, true}) {
        SCOPED_TRACE(hadAcl ? "settings with an ACL of their own" : "settings without an ACL");
        PreferencesDomain first;
        first.Set("NSWindow Frame Main", "10 10 300 200");
        ASSERT_TRUE(first.Synchronize());
        const QString file = PreferencesDomain::FilePath();
        const QString folder = QFileInfo(file).absolutePath();
        const mode_t folderMode = Permissions(folder);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0711), 0) << "daemon may search it";
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        if (const QString why = SetAttribute(folder, "system.posix_acl_default", DaemonMayReadAndWriteNewFiles());
            !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        if (hadAcl)
            ASSERT_EQ(SetAttribute(file, "system.posix_acl_access", NobodyMayRead()), QString());
        const QByteArray acl = Attribute(file, "system.posix_acl_access");

        WatchingReader reader(folder, kDaemon);
        ASSERT_TRUE(reader.Watching());
        int looked = 0;
        {
            const AtEachFlush look([&] { looked += reader.Look(); });
            for (int save = 0; save < 20; ++save) {
                PreferencesDomain again;
                again.Set("NSWindow Frame Main", QString("%1 %1 300 200").arg(save + 20));
                QString problem;
                ASSERT_TRUE(again.Synchronize(&problem)) << problem.toStdString();
            }
        }
        TestFiles::Write(folder + "/shared.txt", "for daemon");
        EXPECT_TRUE(reader.Look());
        const WatchingReader::Report report = reader.End();

        EXPECT_EQ(looked, 20);
        EXPECT_EQ(std::count_if(report.appeared.begin(), report.appeared.end(),
                                [&](const QString& name) {
                                    return TemporaryName::IsOf(QFile::encodeName(name),
                                                               QFile::encodeName(QFileInfo(file).fileName()));
                                }),
                  20)
            << report.appeared.join(' ').toStdString();
        EXPECT_EQ(report.read, (std::multimap<QString, QByteArray>{{"shared.txt", "for daemon"}}));
        EXPECT_EQ(Attribute(file, "system.posix_acl_access"), acl);
        EXPECT_EQ(Permissions(file), 0640u);
        EXPECT_TRUE(PreferencesDomain().Get("NSWindow Frame Main").toString().startsWith("39 39"));
        ::removexattr(QFile::encodeName(folder).constData(), "system.posix_acl_default");
        ::chmod(QFile::encodeName(folder).constData(), folderMode);
        QFile::remove(folder + "/shared.txt");
        QFile::remove(file);
    }
}

// An attribute the file system does not take (here a mount that lets attributes be read but
// not set) neither stops the save nor goes unsaid: standard error names the file, the
// attribute and the reason, once a run however often the file is saved.
TEST(SaveWhole, AnAttributeThatCannotBeKeptIsToldOnceAndTheSaveGoesOn)
{
    QTemporaryDir folder;
    const QString served = folder.filePath("served/Recent Calls");
    TestFiles::Write(served, "old");
    if (const QString why = SetAttribute(served, "user.tag", "keep"); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    FuseBindMount mount(folder.filePath("served"), folder.filePath("mounted"), 0, {"--xattr-ro"});
    if (!mount.Mounted())
        GTEST_SKIP() << mount.Why().toStdString();
    const QString path = folder.filePath("mounted/Recent Calls");
    ASSERT_EQ(Attribute(path, "user.tag"), "keep");

    StandardErrorCapture errors;
    for (const QByteArray contents : {"new", "newer"}) {
        SCOPED_TRACE(contents.constData());
        ASSERT_TRUE(SetAttribute(served, "user.tag", "keep").isEmpty());
        QString reason;
        EXPECT_TRUE(RegularFile::SaveWhole(path, contents, &reason)) << reason.toStdString();
        EXPECT_EQ(TestFiles::Read(served), contents);
    }
    const QString told = errors.Text();
    EXPECT_EQ(told.count("extended attributes"), 1) << told.toStdString();
    EXPECT_TRUE(told.contains(path + " was saved without")) << told.toStdString();
    EXPECT_TRUE(told.contains("user.tag (" + QString::fromLocal8Bit(std::strerror(EACCES)) + ")"))
        << told.toStdString();
}

// A damaged settings file is kept aside past whatever stands at the first spare name.
TEST_F(RegularFileTest, DamagedSettingsGoPastAStrangerAtTheSpareName)
{
    const QString settings = PreferencesDomain::FilePath();
    for (const Stranger kind : {Stranger::Fifo, Stranger::Folder, Stranger::Zero}) {
        QDir().mkpath(QFileInfo(settings).absolutePath());
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a property list");
        file.close();
        ASSERT_TRUE(Place(kind, settings + ".bad")) << NameOf(kind);
        QString keptAs;
        WithinLimit(NameOf(kind), [&] {
            std::unique_ptr<PreferencesDomain::Replacement> write;
            PreferencesDomain::PrepareChanges([](const QVariant&) { return OrderedDict(); }, -1, nullptr, write);
            if (write)
                write->Run(nullptr, &keptAs);
        });
        EXPECT_TRUE(keptAs.startsWith(settings + ".bad-"))
            << NameOf(kind) << ": " << keptAs.toStdString();
        EXPECT_EQ(TestFiles::Read(keptAs), "not a property list") << NameOf(kind);
        EXPECT_EQ(PreferencesDomain().State(), PreferencesDomain::Found::Read) << NameOf(kind);
        Clear(settings + ".bad");
        QFile::remove(keptAs);
        QFile::remove(settings);
    }
}

} // namespace
