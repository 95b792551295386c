/*
 * Puts a FIFO, a folder or a /dev/zero device at the paths where the program reads and writes its
 * files, and checks that the code using each path gives up as it would on a file that does not
 * open. A table pairs each path with a call that tells whether it was refused. For each pair the
 * loop asks for the path, places the stranger, runs the call under a watchdog, looks at what is
 * left and clears up. The last test covers the spare name under which damaged settings are kept.
 */
#include "about/AboutWindow.h"
#include "dialing/LogModule.h"
#include "dialing/NotWrittenAlert.h"
#include "dialing/RecentCallsFile.h"
#include "log/LogFilter.h"
#include "log/LogSlices.h"
#include "platform/AddressBook.h"
#include "platform/Bundle.h"
#include "platform/DesktopEntries.h"
#include "platform/FileLocations.h"
#include "platform/HelpBook.h"
#include "platform/PreferencesDomain.h"
#include "support/TestFiles.h"
#include "platform/PropertyList.h"
#include "plugin/AddressBookPlugin.h"
#include "shell/ErrorException.h"
#include "shell/TextResource.h"
#include "support/CurrentLocationScope.h"
#include "support/RecordingAlerts.h"
#include "support/TestPaths.h"
#include "toolkit/SATextArea.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// What can stand where the program expects one of its files.
enum class Stranger { Fifo, Folder, Zero };

// Without a default label the compiler can warn when a new Stranger has no name here; the last
// return is reached only by a value outside the enumeration.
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
    // Some of the paths lie in folders not made yet, such as help/index.html in a new temporary
    // folder. mkpath also succeeds when the folder is already there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Stranger::Fifo: return ::mkfifo(name.constData(), 0600) == 0;
    case Stranger::Folder: return ::mkdir(name.constData(), 0700) == 0;
    case Stranger::Zero:
        // Making a device node takes privilege, so an ordinary user gets the link. If something
        // already stands at the path, both calls fail and so does Place.
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0
               || ::symlink("/dev/zero", name.constData()) == 0;
    }
    return false;
}

void Clear(const QString& path)
{
    // isDir() follows links, so the link test has to come first: otherwise a link to a folder
    // would send the recursive removal into its target. A path where nothing stands is fine, as
    // the result of unlink is ignored.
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
        // The predicate covers both a body that finished before this wait began and a spurious
        // wake-up. wait_for returns false only when done is still unset after the 5 s.
        if (!finished.wait_for(lock, 5s, [&] { return done; })) {
            std::fprintf(stderr, "FAILED: %s did not return within 5 s\n", what.c_str());
            std::fflush(stderr);
            // Leaves without running destructors or exit handlers, which could hang in turn while
            // the other thread is stuck in body. That is why stderr is flushed by hand.
            std::_Exit(1);
        }
    });
    body();
    {
        // Set under the mutex, so the change cannot fall between the watchdog's look at done and
        // its going to sleep, where the notification would be lost.
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    // The watchdog uses the mutex, the condition and the flag on this stack frame, so it must have
    // ended before they go.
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
    // Asked anew before each placing; for the rows on LogModule it also points LogFile at the
    // path.
    std::function<QString()> path;
    std::function<bool()> refused;
};

// Gives each test an application bundle of its own in a temporary folder. Files found through the
// application path go into bundle, those handed over by path into folder.
class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Resources()));
        Bundle::SetAppPath(bundle.path());
    }

    void TearDown() override
    {
        // The application path and the log file are shared by the whole process, so tests run
        // later would otherwise look into folders already deleted.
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
    // Reading or writing the settings may move what stands there to this name. The loop accepts it
    // there as kept and clears the name, so that the next kind finds it free.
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
             // Reset before the call so that an alert told in an earlier round does not silence
             // this one, and after it so that later tests start fresh.
             NotWrittenAlert::told = false;
             LogModule::LogEvent("Busy.");
             // Lets whatever the log call has queued run before the alerts are counted.
             QCoreApplication::processEvents();
             NotWrittenAlert::told = false;
             return alerts->requests.size() == 1
                    && alerts->requests[0].explanation.contains("\"" + Own("Telvanta.log") + "\"");
         }},
        {"the call log, read whole", [&] { return LogModule::LogFile = Own("Telvanta.log"); },
         [] { return LogModule::LogGet().isEmpty(); }},
        {"the call log, cleared", [&] { return LogModule::LogFile = Own("Telvanta.log"); },
         [] {
             // There is no result to judge here, so this row rests on the time limit and on the
             // check of what is left at the path.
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
             // Known text goes in first: a refused file must leave it, whereas a file read as
             // empty would wipe it.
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
             // The wording is checked too, since a failure for another reason, such as a folder
             // that cannot be written, would prove nothing about the stranger.
             QString failure;
             return !ErrorException("test").WriteLog(&failure) && failure.contains("not a regular file");
         }},
        {"the address book", [&] { return Own("contacts.vcf"); },
         [&] { return AddressBook(Own("contacts.vcf")).People().isEmpty(); }},
    };
    for (const User& user : users) {
        for (const Stranger kind : {Stranger::Fifo, Stranger::Folder, Stranger::Zero}) {
            const std::string what = std::string(user.name) + " with " + NameOf(kind) + " in its place";
            // Must come before refused: for the call log rows this call sets the LogFile that
            // LogModule then uses.
            const QString path = user.path();
            ASSERT_TRUE(Place(kind, path)) << what;
            bool refused = false;
            WithinLimit(what, [&] { refused = user.refused(); });
            EXPECT_TRUE(refused) << what;
            const QFileInfo there(path);
            // Passes for a link, for something that exists and is no regular file, or for
            // something moved to the .bad name. A writer that put its own file over the FIFO
            // leaves a regular file and no .bad, and fails.
            EXPECT_TRUE(there.isSymLink() || (there.exists() && !there.isFile())
                        || QFileInfo::exists(path + ".bad"))
                << what << ": what stood there is kept";
            Clear(path);
            Clear(damaged);
        }
    }
}

// A damaged settings file is kept aside past whatever stands at the first spare name.
TEST_F(RegularFileTest, DamagedSettingsGoPastAStrangerAtTheSpareName)
{
    const QString settings = PreferencesDomain::FilePath();
    for (const Stranger kind : {Stranger::Fifo, Stranger::Folder, Stranger::Zero}) {
        QDir().mkpath(QFileInfo(settings).absolutePath());
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Readable as a file but not as a property list, so it counts as damaged rather than as
        // impossible to open.
        file.write("not a property list");
        file.close();
        ASSERT_TRUE(Place(kind, settings + ".bad")) << NameOf(kind);
        QString keptAs;
        WithinLimit(NameOf(kind), [&] {
            std::unique_ptr<PreferencesDomain::Replacement> write;
            PreferencesDomain::PrepareChanges([](const QVariant&) { return OrderedDict(); }, -1, nullptr, write);
            // Without a prepared replacement keptAs stays empty, and the check of its prefix below
            // fails.
            if (write)
                write->Run(nullptr, &keptAs);
        });
        // With the .bad name taken, the damaged file must get a longer one that starts with .bad-
        // and keep its bytes, while a readable file takes its place.
        EXPECT_TRUE(keptAs.startsWith(settings + ".bad-"))
            << NameOf(kind) << ": " << keptAs.toStdString();
        EXPECT_EQ(TestFiles::Read(keptAs), "not a property list") << NameOf(kind);
        EXPECT_EQ(PreferencesDomain().State(), PreferencesDomain::Found::Read) << NameOf(kind);
        Clear(settings + ".bad");
        // The next kind needs the settings path and the spare names free again.
        QFile::remove(keptAs);
        QFile::remove(settings);
    }
}

} // namespace
