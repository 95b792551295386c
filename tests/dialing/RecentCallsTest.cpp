#include "dialing/NotWrittenAlert.h"
#include "dialing/ProgramFolder.h"
#include "dialing/RecentCalls.h"
#include "dialing/RecentCallsFile.h"
#include "dialing/RecentCallsRetry.h"
#include "platform/files/AdvisoryLock.h"
#include "platform/files/FileLocations.h"
#include "platform/files/PreferencesDomain.h"
#include "settings/Preferences.h"
#include "shell/ProjectResources.h"
#include "support/CurrentLocationScope.h"
#include "support/FullDisk.h"
#include "support/ReadOnlyFolder.h"
#include "support/PhoneBookWindowRecorder.h"
#include "support/RecordingAlerts.h"
#include "support/SlowFlush.h"
#include "support/StandardErrorCapture.h"
#include "support/StatusMenuRecorder.h"
#include "support/TestFiles.h"
#include "support/UsersCopies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <chrono>
#include <optional>
#include <thread>

namespace {

class RecentCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        Globals::RecentNumbers.clear();
        QDir(FileLocations::ApplicationSupport() + "/Velnor").removeRecursively();
        QFile::remove(FileLocations::ApplicationSupport() + "/Velnor");
    }
    void TearDown() override
    {
        WaitForTheWrite();
        Globals::RecentNumbers.clear();
    }

    // The write under way on the writing thread is done, and its outcome taken in.
    static void WaitForTheWrite()
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return !Globals::RecentCallsWriteUnderWay(); },
                                    5000 * TELVANTA_TEST_TIME_SCALE));
    }

    // What the file holds once the writes asked for are done.
    static QList<RecentCallEntry> OnDisk()
    {
        WaitForTheWrite();
        return RecentCallsFile::Read(RecentCallsFile::Path());
    }

    // Adds calls "Call 1" ... "Call count", so the newest is "Call count".
    static void AddCalls(int count)
    {
        for (int i = 1; i <= count; ++i)
            Globals::AddRecent(0, QString("Call %1").arg(i), "main", QString::number(i), "");
    }

    static QStringList Names()
    {
        QStringList names;
        for (const RecentCallEntry& entry : Globals::RecentNumbers)
            names.append(entry.name);
        return names;
    }

    CurrentLocationScope scope;
};

} // namespace

TEST_F(RecentCalls, NewestFirstAndNothingMerged)
{
    Globals::AddRecent(1, "Ann", "mobile", "0170 1", "A-1");
    Globals::AddRecent(2, "Shop", "work", "555", "S-1");
    Globals::AddRecent(2, "Shop", "work", "555", "S-1");
    const QList<RecentCallEntry> expected{{2, "Shop", "work", "555", "S-1"},
                                          {2, "Shop", "work", "555", "S-1"},
                                          {1, "Ann", "mobile", "0170 1", "A-1"}};
    EXPECT_EQ(Globals::RecentNumbers, expected);
}

TEST_F(RecentCalls, EmptyNameIsNotRecorded)
{
    PhoneBookWindowRecorder window;
    window.showsRecentCalls = true;
    StatusMenuRecorder menu;
    Globals::AddRecent(1, "", "mobile", "0170 1", "A-1");
    EXPECT_TRUE(Globals::RecentNumbers.isEmpty());
    EXPECT_EQ(window.recentViewUpdates, 0);
    EXPECT_EQ(menu.submenuBuilds, 0);
}

TEST_F(RecentCalls, BoundDropsOneOldestEntryPerAddition)
{
    struct Case {
        int before;    // entries added under the larger bound
        qint32 bound;  // MenuRecentNumber when the next call is added
        int after;
    };
    const QList<Case> cases = {
        {10, 10, 10}, // full: newest in, oldest out
        {3, 10, 4},   // room left
        {20, 5, 20},  // bound lowered: one in, one out
        {0, 0, 0},    // nothing kept at all
        {4, 0, 4},
    };
    for (const Case& c : cases) {
        Globals::RecentNumbers.clear();
        scope.location().MenuRecentNumber = 99;
        AddCalls(c.before);
        scope.location().MenuRecentNumber = c.bound;
        Globals::AddRecent(0, "Newest", "main", "1", "");
        ASSERT_EQ(Globals::RecentNumbers.size(), c.after) << c.before << "/" << c.bound;
        if (c.after > 0) {
            EXPECT_EQ(Globals::RecentNumbers.first().name, "Newest");
            EXPECT_EQ(Globals::RecentNumbers.last().name, c.before == c.after ? "Call 2" : "Call 1")
                << c.before << "/" << c.bound;
        }
    }
}

TEST_F(RecentCalls, RecentViewIsRefreshedOnlyWhileItShows)
{
    Globals::AddRecent(0, "555", "main", "555", "");
    {
        PhoneBookWindowRecorder window;
        Globals::AddRecent(0, "556", "main", "556", "");
        EXPECT_EQ(window.recentViewUpdates, 0);
        window.showsRecentCalls = true;
        Globals::AddRecent(0, "557", "main", "557", "");
        EXPECT_EQ(window.recentViewUpdates, 1);
    }
    EXPECT_EQ(Globals::RecentNumbers.size(), 3);
}

TEST_F(RecentCalls, SubmenuShowsTheFirstEntriesWithTheirKindPictures)
{
    StatusMenuRecorder menu;
    scope.location().MenuRecentNumber = 4;
    Globals::RecentNumbers = {{0, "555 12", "main", "555 12", ""},
                              {1, "Ann", "mobile", "0170 1", "A-1"},
                              {2, "Shop", "work", "555", "S-1"},
                              {3, "Me", "home", "030 1", "M-1"},
                              {7, "Odd", "fax", "9", "O-1"},
                              {1, "Beyond", "home", "8", "B-1"}};
    Globals::RefreshRecentsMenu();
    const QList<RecentCallMenuItem> expected = {
        {"555 12 (main)", ProjectResources::TypedMenuPic(), true, -50, "555 12", ""},
        {"Ann (mobile)", ProjectResources::PersonMenuPic(), true, -50, "0170 1", "A-1"},
        {"Shop (work)", ProjectResources::CompanyMenuPic(), true, -50, "555", "S-1"},
        {"Me (home)", ProjectResources::MeMenuPic(), true, -50, "030 1", "M-1"},
    };
    EXPECT_EQ(menu.recentItems, expected);
    EXPECT_TRUE(menu.clearListEnabled);

    scope.location().MenuRecentNumber = 6;
    Globals::RefreshRecentsMenu();
    ASSERT_EQ(menu.recentItems.size(), 6);
    EXPECT_TRUE(menu.recentItems[4].image.isNull()) << "a kind outside 0 to 3 has no picture";
}

TEST_F(RecentCalls, EmptySubmenuHasOnlyADisabledClearList)
{
    for (qint32 bound : {10, 0}) {
        StatusMenuRecorder menu;
        scope.location().MenuRecentNumber = bound;
        Globals::RecentNumbers.clear();
        if (bound == 0)
            Globals::AddRecent(0, "555", "main", "555", "");
        else
            Globals::RefreshRecentsMenu();
        EXPECT_EQ(menu.submenuBuilds, 1) << bound;
        EXPECT_TRUE(menu.recentItems.isEmpty()) << bound;
        EXPECT_FALSE(menu.clearListEnabled) << bound;
    }
}

TEST_F(RecentCalls, SubmenuIsLeftAloneWhereTheMenuDoesNotShowIt)
{
    struct Case {
        const char* what;
        bool showMenu, available, recentItem, statusItem;
    };
    const QList<Case> cases = {
        {"menu not shown", false, true, true, true},
        {"item not in the menu bar", true, false, true, true},
        {"no Recent Calls item", true, true, false, true},
        {"no status item", true, true, true, false},
    };
    for (const Case& c : cases) {
        StatusMenuRecorder menu;
        menu.available = c.available;
        menu.recentCallsMenuExists = c.recentItem;
        if (!c.statusItem)
            StatusMenuView::SetCurrent(nullptr);
        scope.location().showMenu = c.showMenu;
        Globals::AddRecent(0, "555", "main", "555", "");
        EXPECT_EQ(menu.submenuBuilds, 0) << c.what;
    }
    EXPECT_EQ(Globals::RecentNumbers.size(), cases.size()) << "the list changes all the same";
}

TEST_F(RecentCalls, ProgramFolderIsMadeWhenMissing)
{
    const QString folder = ProgramFolder::Make();
    EXPECT_EQ(folder, FileLocations::ApplicationSupport() + "/Velnor/Telvanta");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(ProgramFolder::Make(), folder);
}

// A program folder that cannot be had: whatever stands in its way is left alone, nothing
// is written, the user is told once which folder and why, and the next call tries again.
TEST_F(RecentCalls, FolderThatCannotBeMadeIsLeftAloneAndToldOnce)
{
    const QString support = FileLocations::ApplicationSupport();
    struct Case {
        const char* what;
        QString blocked;   // the folder that cannot be had
        QString reason;    // empty: the system's reason, whatever it says
        bool readOnly;     // Velnor read-only, else a file named as blocked
    };
    const QList<Case> cases = {
        {"a file named Velnor", support + "/Velnor", "it is not a folder", false},
        {"a file named Telvanta", support + "/Velnor/Telvanta", "it is not a folder", false},
        {"Velnor read-only", support + "/Velnor/Telvanta", "", true},
    };
    bool readOnlySkipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ScopedRecordingAlerts alerts;
        NotWrittenAlert::told = false;
        QDir().mkpath(support + "/Velnor");
        std::optional<ReadOnlyFolder> readOnly;
        if (c.readOnly) {
            readOnly.emplace(support + "/Velnor");
            readOnlySkipped = !readOnly->Holds();
            if (readOnlySkipped)
                continue;
        } else {
            QDir(support + "/Velnor").removeRecursively();
            QDir().mkpath(QFileInfo(c.blocked).path());
            TestFiles::Write(c.blocked, "mine");
        }
        EXPECT_TRUE(ProgramFolder::Make().isEmpty());
        AddCalls(2);
        EXPECT_EQ(Names(), QStringList({"Call 2", "Call 1"})) << "the run keeps its calls";
        EXPECT_FALSE(QFileInfo::exists(RecentCallsFile::Path()));
        if (!c.readOnly)
            EXPECT_EQ(TestFiles::Read(c.blocked), "mine");

        QCoreApplication::processEvents();
        ASSERT_EQ(alerts->requests.size(), 1);
        EXPECT_EQ(alerts->requests[0].error, "Your calls could not be recorded.");
        const QString explanation = alerts->requests[0].explanation;
        EXPECT_TRUE(explanation.contains("\"" + c.blocked + "\" (" + c.reason))
            << explanation.toStdString();

        readOnly.reset();
        if (!c.readOnly)
            ASSERT_TRUE(QFile::remove(c.blocked));
        Globals::AddRecent(0, "555", "main", "555", "");
        EXPECT_EQ(OnDisk(), Globals::RecentNumbers)
            << "the next call tries again";
        NotWrittenAlert::told = false;
    }
    if (readOnlySkipped)
        GTEST_SKIP() << "this system lets the test make no folder read-only (as root, that "
                        "needs the immutable attribute and CAP_LINUX_IMMUTABLE)";
}

TEST_F(RecentCalls, SaveWritesWhatStartUpReadsBack)
{
    ASSERT_FALSE(ProgramFolder::Make().isEmpty());
    EXPECT_EQ(RecentCallsFile::Path(),
              FileLocations::ApplicationSupport() + "/Velnor/Telvanta/Recent Calls");
    scope.location().MenuRecentNumber = 30;
    AddCalls(30);
    const QList<RecentCallEntry> saved = Globals::RecentNumbers;
    Globals::SaveRecentCalls();
    EXPECT_EQ(OnDisk(), saved);
}

TEST_F(RecentCalls, EachCallIsOnDiskAsSoonAsItIsAdded)
{
    ASSERT_FALSE(ProgramFolder::Make().isEmpty());
    Globals::AddRecent(0, "555", "main", "555", "");
    EXPECT_EQ(OnDisk(), Globals::RecentNumbers);
    Globals::AddRecent(1, "Ann Lee", "mobile", "0170 1", "A-1");
    EXPECT_EQ(OnDisk(), Globals::RecentNumbers);
    EXPECT_EQ(Globals::RecentNumbers.size(), 2);
}

// The folder removed during the run is made again by the next save, as the call log
// makes it, so the run's calls are not lost.
TEST_F(RecentCalls, SaveIntoAMissingFolderMakesItAgain)
{
    ScopedRecordingAlerts alerts;
    AddCalls(2);
    Globals::SaveRecentCalls();
    EXPECT_EQ(OnDisk(), Globals::RecentNumbers);
    QCoreApplication::processEvents();
    EXPECT_TRUE(alerts->requests.isEmpty());
}

// A full disk at the next calls: the file keeps the calls it held, the list keeps the new
// ones, and the user is told once, however many calls follow. Once there is room again,
// the next call writes them all.
TEST_F(RecentCalls, CallsThatDoNotFitLeaveTheFileWholeAndAreToldOnce)
{
    ScopedRecordingAlerts alerts;
    NotWrittenAlert::told = false;
    ASSERT_FALSE(ProgramFolder::Make().isEmpty());
    Globals::AddRecent(0, "555", "main", "555", "");
    WaitForTheWrite();
    const QByteArray before = TestFiles::Read(RecentCallsFile::Path());
    for (const rlim_t room : {rlim_t(0), rlim_t(8)}) {
        FullDisk disk(room);
        Globals::AddRecent(1, "Ann Lee", "mobile", "0170 1", "A-1");
        WaitForTheWrite();
    }
    WaitForTheWrite();
    EXPECT_EQ(TestFiles::Read(RecentCallsFile::Path()), before);
    EXPECT_EQ(Names(), QStringList({"Ann Lee", "Ann Lee", "555"}));

    QCoreApplication::processEvents();
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].error, "Your calls could not be recorded.");
    EXPECT_TRUE(alerts->requests[0].explanation.contains(
        "\"" + RecentCallsFile::Path() + "\" (File too large)"))
        << alerts->requests[0].explanation.toStdString();

    Globals::AddRecent(0, "556", "main", "556", "");
    EXPECT_EQ(OnDisk(), Globals::RecentNumbers);
    NotWrittenAlert::told = false;
}

// Another copy of the program holds the file's lock (it is stopped, or hangs on a network
// folder): the call stays in the list, nothing waits for the lock, and the write goes
// through by itself once the lock is free. Only a lock held for long is told, once.
TEST_F(RecentCalls, ALockHeldByAnotherCopyDelaysTheWriteUntilItIsFree)
{
    const QString folder = ProgramFolder::Make();
    ASSERT_FALSE(folder.isEmpty());
    const int savedTellAfter = RecentCallsRetry::TellAfterMs;
    const auto restore = qScopeGuard([&] {
        RecentCallsRetry::TellAfterMs = savedTellAfter;
        NotWrittenAlert::told = false;
    });
    Globals::AddRecent(0, "555", "main", "555", "");
    WaitForTheWrite();
    const QList<RecentCallEntry> before = Globals::RecentNumbers;
    const int waitMs = 5000 * TELVANTA_TEST_TIME_SCALE;
    for (const bool heldForLong : {false, true}) {
        SCOPED_TRACE(heldForLong ? "held for long" : "held for a moment");
        ScopedRecordingAlerts alerts;
        NotWrittenAlert::told = false;
        RecentCallsRetry::TellAfterMs = heldForLong ? 0 : 60000;
        auto other = std::make_unique<AdvisoryLock>(AT_FDCWD, folder + '/' + RecentCallsFile::LockName);
        ASSERT_EQ(other->TryLock(), AdvisoryLock::Outcome::Taken);

        Globals::AddRecent(1, "Ann Lee", "mobile", "0170 1", "A-1");
        EXPECT_EQ(Globals::RecentNumbers.first().name, "Ann Lee");
        EXPECT_EQ(OnDisk(), before) << "written only once free";
        if (heldForLong) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts->requests.isEmpty(); }, waitMs));
            EXPECT_EQ(alerts->requests[0].error, "Your calls could not be recorded.");
            EXPECT_TRUE(alerts->requests[0].explanation.contains(
                "\"" + RecentCallsFile::Path() + "\" (another copy of Telvanta keeps it locked)"))
                << alerts->requests[0].explanation.toStdString();
        }
        QTest::qWait(RecentCallsRetry::IntervalMs * 3);
        EXPECT_EQ(OnDisk(), before);

        other.reset();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return OnDisk() == Globals::RecentNumbers; }, waitMs));
        EXPECT_EQ(alerts->requests.size(), heldForLong ? 1 : 0) << "told once at most";
        Globals::RecentNumbers = before;
        Globals::SaveRecentCalls();
        WaitForTheWrite();
    }
}

// The last write of a run names what it could not write, and only that: where the program
// folder cannot be made, a run without calls says nothing; a call whose earlier write failed
// (a full disk, told then) and that meets another copy's lock at the end is named like any
// call not written.
TEST_F(RecentCalls, TheLastWriteNamesTheCallsItCouldNotWriteAndNothingElse)
{
    ScopedRecordingAlerts alerts;
    const QString blocked = FileLocations::ApplicationSupport() + "/Velnor";
    Globals::ReadRecentCalls();
    TestFiles::Write(blocked, "a file where the program folder goes");
    {
        StandardErrorCapture errors;
        Globals::SaveRecentCallsAtQuit();
        const QString said = errors.Text();
        EXPECT_TRUE(said.isEmpty()) << "no call, nothing to tell: " << said.toStdString();
    }
    ASSERT_TRUE(QFile::remove(blocked));

    const QString folder = ProgramFolder::Make();
    ASSERT_FALSE(folder.isEmpty());
    {
        FullDisk disk(0);
        Globals::AddRecent(1, "Ann Lee", "mobile", "0170 1", "A-1");
        WaitForTheWrite();
    }
    EXPECT_EQ(Globals::WaitingRecentCallsWrite(), nullptr) << "the failure is told, not retried";
    AdvisoryLock other(AT_FDCWD, folder + '/' + RecentCallsFile::LockName);
    ASSERT_EQ(other.TryLock(), AdvisoryLock::Outcome::Taken);
    StandardErrorCapture errors;
    Globals::SaveRecentCallsAtQuit();
    const QString said = errors.Text();
    EXPECT_TRUE(said.contains("Telvanta: could not write " + RecentCallsFile::Path()
                              + " (another copy of Telvanta keeps it locked).\nTelvanta: these "
                                "calls are missing from the recent calls: Ann Lee 0170 1.\n"))
        << said.toStdString();
    QCoreApplication::processEvents();
}

// A run that ends (a quit, a signal, the display gone) while its call waits for another
// copy's lock has no later attempt: its last write waits for the lock as the last save of
// the settings does. A lock freed within that wait takes the call; one held past it leaves
// a line on standard error that names the call, and no alert.
TEST_F(RecentCalls, TheLastWriteWaitsForAnotherCopysLockOrNamesTheCallItCouldNotWrite)
{
    const QString folder = ProgramFolder::Make();
    ASSERT_FALSE(folder.isEmpty());
    Globals::AddRecent(0, "555", "main", "555", "");
    WaitForTheWrite();
    const QList<RecentCallEntry> before = Globals::RecentNumbers;
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "freed within the wait" : "held past the wait");
        ScopedRecordingAlerts alerts;
        auto other = std::make_unique<AdvisoryLock>(AT_FDCWD, folder + '/' + RecentCallsFile::LockName);
        ASSERT_EQ(other->TryLock(), AdvisoryLock::Outcome::Taken);
        Globals::AddRecent(1, "Ann Lee", "mobile", "0170 1", "A-1");
        ASSERT_NE(Globals::WaitingRecentCallsWrite(), nullptr);
        // The other copy lets go while this run is in its last write (half the wait).
        std::thread otherCopy([&] {
            if (!freed)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(AdvisoryLock::LastSaveWaitMs / 2));
            other.reset();
        });

        StandardErrorCapture errors;
        Globals::SaveRecentCallsAtQuit();
        const QString said = errors.Text();
        otherCopy.join();

        if (freed) {
            EXPECT_EQ(OnDisk(), Globals::RecentNumbers);
            EXPECT_EQ(Globals::RecentNumbers.first().name, "Ann Lee");
            EXPECT_FALSE(said.contains("could not write")) << said.toStdString();
        } else {
            EXPECT_EQ(OnDisk(), before);
            EXPECT_TRUE(said.contains("Telvanta: could not write " + RecentCallsFile::Path()
                                      + " (another copy of Telvanta keeps it locked).\nTelvanta: these "
                                        "calls are missing from the recent calls: Ann Lee 0170 1.\n"))
                << said.toStdString();
        }
        EXPECT_EQ(Globals::WaitingRecentCallsWrite(), nullptr) << "nothing is tried after the last write";
        QCoreApplication::processEvents();
        EXPECT_TRUE(alerts->requests.isEmpty());
        other.reset();
        Globals::RecentNumbers = before;
        Globals::SaveRecentCalls();
        WaitForTheWrite();
    }
}

// A call made by another copy (a link launched on its own) shows in this copy's list as
// soon as that copy has written it, and the list keeps its length as the calls of both
// come together.
TEST_F(RecentCalls, AnotherCopysCallShowsAtOnceAndTheListKeepsItsLength)
{
    ASSERT_FALSE(ProgramFolder::Make().isEmpty());
    const QString path = RecentCallsFile::Path();
    scope.location().MenuRecentNumber = 10;
    QList<RecentCallEntry> file;
    for (int i = 9; i >= 1; --i)
        file.append({0, QString("Call %1").arg(i), "main", QString::number(i), ""});
    ASSERT_TRUE(RecentCallsFile::Write(path, file));
    Globals::ReadRecentCalls();
    ASSERT_EQ(Globals::RecentNumbers.size(), 9);
    PhoneBookWindowRecorder window;
    window.showsRecentCalls = true;
    StatusMenuRecorder menu;

    // The other copy read the same file and adds its call.
    QList<RecentCallEntry> theirs = file, theirsStored = file;
    theirs.prepend({1, "Lone Link", "mobile", "0170 9", "L-1"});
    ASSERT_EQ(RecentCallsFile::Save(path, theirs, theirsStored, 10, nullptr), RecentCallsFile::Saved::Written);
    ASSERT_TRUE(QTest::qWaitFor([] { return Globals::RecentNumbers.first().name == "Lone Link"; },
                                5000 * TELVANTA_TEST_TIME_SCALE));
    EXPECT_EQ(Globals::RecentNumbers, theirs);
    EXPECT_GE(window.recentViewUpdates, 1);
    ASSERT_FALSE(menu.recentItems.isEmpty());
    EXPECT_EQ(menu.recentItems.first().title, "Lone Link (mobile)");

    Globals::AddRecent(0, "Newest", "main", "10", "");
    const QStringList expected{"Newest", "Lone Link", "Call 9", "Call 8", "Call 7", "Call 6",
                               "Call 5", "Call 4", "Call 3", "Call 2"};
    EXPECT_EQ(Names(), expected);
    WaitForTheWrite();
    EXPECT_EQ(RecentCallsFile::Read(path), Globals::RecentNumbers);
}

// A call's write whose flush is slow holds neither the event loop nor the calls added
// meanwhile: the file is replaced whole only after the flush, another copy finds its lock
// taken until then, and a call added meanwhile is written after it, nothing lost. The last
// write of a run waits for the write under way.
TEST_F(RecentCalls, ASlowFlushHoldsNeitherTheEventLoopNorTheCallsAddedMeanwhile)
{
    const QString folder = ProgramFolder::Make();
    ASSERT_FALSE(folder.isEmpty());
    Globals::AddRecent(0, "555", "main", "555", "");
    WaitForTheWrite();
    const QByteArray before = TestFiles::Read(RecentCallsFile::Path());
    for (const bool atTheEnd : {false, true}) {
        SCOPED_TRACE(atTheEnd ? "the run ends during the flush" : "the run goes on");
        std::optional<SlowFlush> flush(std::in_place);
        Globals::AddRecent(1, "Ann Lee", "mobile", "0170 1", "A-1");
        ASSERT_TRUE(flush->Reached());
        bool fired = false;
        QTimer::singleShot(0, [&] { fired = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return fired; }, 5000 * TELVANTA_TEST_TIME_SCALE))
            << "the event loop runs during the flush";
        EXPECT_EQ(TestFiles::Read(RecentCallsFile::Path()), before) << "replaced only after the flush";
        auto other = std::make_unique<AdvisoryLock>(AT_FDCWD, folder + '/' + RecentCallsFile::LockName);
        EXPECT_EQ(other->TryLock(), AdvisoryLock::Outcome::Held) << "locked until the new file is in place";
        Globals::AddRecent(2, "Shop", "work", "556", "S-1");
        EXPECT_EQ(Names(), QStringList({"Shop", "Ann Lee", "555"}));
        if (atTheEnd) {
            std::thread release([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(AdvisoryLock::LastSaveWaitMs / 4));
                flush->Release();
            });
            StandardErrorCapture errors;
            Globals::SaveRecentCallsAtQuit();
            release.join();
            EXPECT_TRUE(errors.Text().isEmpty()) << errors.Text().toStdString();
            EXPECT_EQ(RecentCallsFile::Read(RecentCallsFile::Path()), Globals::RecentNumbers);
        } else {
            flush->Release();
            // The second call's write follows the first, in order: the last one holds both.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return RecentCallsFile::Read(RecentCallsFile::Path()) == Globals::RecentNumbers; },
                5000 * TELVANTA_TEST_TIME_SCALE));
        }
        flush.reset();
        WaitForTheWrite();
        EXPECT_EQ(RecentCallsFile::Read(RecentCallsFile::Path()), Globals::RecentNumbers);
        EXPECT_EQ(other->TryLock(), AdvisoryLock::Outcome::Taken) << "let go after the write";
        other.reset();
        Globals::RecentNumbers = RecentCallsFile::Decode(before);
        Globals::SaveRecentCalls();
        WaitForTheWrite();
    }
}

// Only the settings' folder is on a slow disk: a call's write of the recent calls waits for
// no flush of the settings, and the end of the run names the settings alone as what still
// waits for its disk.
TEST_F(RecentCalls, AWriteWaitsOnlyForEarlierWritesOfItsOwnFile)
{
    ASSERT_FALSE(ProgramFolder::Make().isEmpty());
    const auto settingsBack = qScopeGuard([] {
        Preferences::ChangedHandler = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([] { return !Preferences::SaveUnderWay(); }, 5000 * TELVANTA_TEST_TIME_SCALE));
        Preferences::mainTop = 0;
        QFile::remove(PreferencesDomain::FilePath());
    });
    Preferences::ChangedHandler = [] {};
    std::optional<SlowFlush> settingsDisk(std::in_place, PreferencesDomain::FilePath());
    Preferences::mainTop = 5;
    Preferences::Save();
    ASSERT_TRUE(settingsDisk->Reached());

    Globals::AddRecent(1, "Zoe", "home", "5551234", "Z-1");
    EXPECT_TRUE(QTest::qWaitFor([] { return !Globals::RecentCallsWriteUnderWay(); }, 5000 * TELVANTA_TEST_TIME_SCALE))
        << "the call's write waits behind the settings' flush";
    EXPECT_EQ(RecentCallsFile::Read(RecentCallsFile::Path()), Globals::RecentNumbers);

    Preferences::ChangedHandler = nullptr;
    StandardErrorCapture errors;
    Preferences::SaveLast();
    Globals::SaveRecentCallsAtQuit();
    const QString told = errors.Text();
    EXPECT_TRUE(told.contains(PreferencesDomain::FilePath() + " (an earlier save of it still waits for the disk)"))
        << told.toStdString();
    EXPECT_FALSE(told.contains("Recent Calls")) << told.toStdString();
    EXPECT_FALSE(told.contains("Zoe")) << told.toStdString();
    settingsDisk.reset();
}

// A write cut off (the program killed during its flush) left its temporary file beside
// "Recent Calls": the next write, under the copies' lock, removes it, and nothing the user
// keeps there.
TEST_F(RecentCalls, AWriteRemovesWhatACutOffWriteLeftAndNothingOfTheUsers)
{
    ASSERT_FALSE(ProgramFolder::Make().isEmpty());
    Globals::AddRecent(0, "555", "main", "555", "");
    ASSERT_EQ(OnDisk(), Globals::RecentNumbers);
    const UsersCopies copies(RecentCallsFile::Path());
    const QString leftover = UsersCopies::Leftover(RecentCallsFile::Path(), QByteArray("\x00\xe7", 2));
    Globals::AddRecent(1, "Ann Lee", "mobile", "0170 1", "A-1");
    EXPECT_EQ(OnDisk(), Globals::RecentNumbers);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(copies.Lost(), QStringList());
}
