/*
 * Runs the program's saves on a disk that is made to fill up and checks that the old file stays
 * whole. A table pairs a save with its path, earlier contents and a function that runs it; one
 * test goes through it with too little room, another with room again. Two further tests cover a
 * calendar item, which has no earlier file to keep, and the shared save routine with its error
 * text. The room is limited only while a FullDisk object is in scope, so files are prepared and
 * inspected outside its block.
 */
#include "dialing/RecentCallsFile.h"
#include "platform/system/Bundle.h"
#include "platform/desktop/CalendarService.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/files/FileLocations.h"
#include "platform/files/PreferencesDomain.h"
#include "platform/files/RegularFile.h"
#include "settings/DockIconSwitch.h"
#include "shell/ErrorException.h"
#include "support/FullDisk.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingDesktopServices.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The system's English text for EFBIG, the error a write gets when it would take a file past the
// process's size limit; a disk that is really full gives ENOSPC, which has other words.
const QString TooLarge = QStringLiteral("File too large");

// One of the program's atomic saves: the file it replaces, bytes that a reader of that file
// takes as a previous version, and the save itself, which answers whether it claims to
// have written the file and, where it gives one, the reason it did not.
struct Save {
    const char* what;
    // A function and not a string, so the path is asked for when a test runs, not while the table
    // is built during static initialization.
    std::function<QString()> path;
    QByteArray old;
    std::function<bool(QString& reason)> run;
};

QString MimeApps()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mimeapps.list";
}

QString ErrorLog() { return FileLocations::Desktop() + '/' + Bundle::DisplayName() + " error.log"; }

// Hidden and system entries are listed too, because a temporary file may have a name that starts
// with a dot, which a plain listing would pass over.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Must stay above Saves: constants of one file are initialized in order, and the table copies
// these bytes.
const QByteArray OldSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                               "<dict><key>PrefVersion</key><integer>231</integer></dict>\n</plist>\n";
const QByteArray OldDockChoice = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                                 "<dict><key>LSUIElement</key><false/></dict>\n</plist>\n";

const std::vector<Save> Saves = {
    {"the settings", PreferencesDomain::FilePath, OldSettings,
     [](QString& reason) {
         PreferencesDomain domain;
         // Forty strings of 26 characters make 1040 characters of text alone, far more than the 8
         // bytes of room given at most.
         domain.Set("Locations", QStringList(40, "a location that takes room"));
         return domain.Synchronize(&reason);
     }},
    {"the Dock-icon choice", Preferences::DockIconChoicePath, OldDockChoice,
     [](QString& reason) {
         ScopedRecordingAlerts alerts;
         Preferences::SetLSUIElement(true);
         // The outcome is read from the alerts: exactly one means the save failed, and its
         // explanation is the reason. None, or more than one, counts as a claim to have saved.
         if (alerts->requests.size() != 1)
             return true;
         reason = alerts->requests[0].explanation;
         return false;
     }},
    {"Recent Calls", [] { return FileLocations::ApplicationSupport() + "/Recent Calls"; },
     RecentCallsFile::Encode({{0, "555", "main", "555", ""}}),
     [](QString& reason) {
         const QList<RecentCallEntry> calls(10, {1, "Ann Lee", "mobile", "0170 1234567", "A-1"});
         return RecentCallsFile::Write(FileLocations::ApplicationSupport() + "/Recent Calls", calls,
                                       &reason);
     }},
    {"a desktop entry", [] { return DesktopEntries::Current().Folder() + "/telvanta-test.desktop"; },
     "[Desktop Entry]\nName=Old\n",
     [](QString&) {
         // This save hands back no reason, so the string stays empty and only the answer is
         // checked.
         return DesktopEntries::Current().Write("telvanta-test.desktop",
                                                "[Desktop Entry]\nName=New\nExec=telvanta %u\n");
     }},
    {"mimeapps.list", MimeApps, "[Default Applications]\ntext/html=firefox.desktop\n",
     [](QString&) {
         return DesktopEntries::Current().SetDefault("x-scheme-handler/tel", "telvanta-test.desktop");
     }},
    {"the error log", ErrorLog, "an earlier error\n",
     [](QString& reason) { return ErrorException("Out of bounds").WriteLog(&reason); }},
};

} // namespace

// A save on a disk that fills up before the new bytes are all written keeps the old file
// whole, leaves no temporary file behind, and says it failed (and why, where it can).
TEST(FullDisk, EveryAtomicSaveKeepsTheOldFileWhole)
{
    for (const Save& save : Saves) {
        // With no room not even the first byte fits; with 8 a write can begin and then be cut
        // short, the case that would leave half a file if the old one were overwritten in place.
        for (const rlim_t room : {rlim_t(0), rlim_t(8)}) {
            SCOPED_TRACE(std::string(save.what) + ", room for " + std::to_string(room) + " bytes");
            const QString path = save.path();
            QFile::remove(path);
            TestFiles::Write(path, save.old);
            const QStringList before = Entries(QFileInfo(path).absolutePath());
            QString reason;
            bool saved = true;
            {
                FullDisk disk(room);
                saved = save.run(reason);
            }
            EXPECT_FALSE(saved);
            EXPECT_EQ(TestFiles::Read(path), save.old);
            EXPECT_EQ(Entries(QFileInfo(path).absolutePath()), before) << "no temporary file is left";
            if (!reason.isEmpty())
                EXPECT_TRUE(reason.contains(TooLarge)) << reason.toStdString();
            QFile::remove(path);
        }
    }
}

// With the disk freed again, the same saves write their files.
TEST(FullDisk, WithRoomAgainEverySaveWrites)
{
    for (const Save& save : Saves) {
        SCOPED_TRACE(save.what);
        const QString path = save.path();
        TestFiles::Write(path, save.old);
        QString reason;
        EXPECT_TRUE(save.run(reason)) << reason.toStdString();
        EXPECT_NE(TestFiles::Read(path), save.old);
        QFile::remove(path);
    }
}

TEST(FullDisk, ACalendarItemThatDoesNotFitIsNeitherKeptNorOpened)
{
    ScopedRecordingDesktopServices desktop;
    QDir(CalendarService::Folder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(CalendarService::Folder()));
    for (const rlim_t room : {rlim_t(0), rlim_t(40)}) {
        SCOPED_TRACE(room);
        CalendarService::Result result;
        {
            FullDisk disk(room);
            result = CalendarService().NewToDo("Call Ann Lee at 555 1234", "telvanta://x");
        }
        EXPECT_TRUE(result.file.isEmpty());
        EXPECT_TRUE(result.problem.contains(TooLarge)) << result.problem.toStdString();
        EXPECT_TRUE(Entries(CalendarService::Folder()).isEmpty());
        // An item that was not written must not be handed to the desktop, which would be asked to
        // open a missing file.
        EXPECT_TRUE(desktop->opened.isEmpty());
    }
    QDir(CalendarService::Folder()).removeRecursively();
}

// What the saves share: a whole file, or the old one and the reason.
TEST(FullDisk, SaveWholeReplacesTheFileOrTellsWhy)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("file");
    TestFiles::Write(path, "old");
    // 100000 bytes against room for 65536: much of the file can be written before the limit is
    // met, so a partial write must count as a failure.
    const QByteArray large(100000, 'x');
    QString reason;
    {
        FullDisk disk(65536);
        EXPECT_FALSE(RegularFile::SaveWhole(path, large, &reason));
    }
    EXPECT_EQ(reason, TooLarge);
    EXPECT_EQ(TestFiles::Read(path), "old");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file"});

    reason.clear();
    EXPECT_TRUE(RegularFile::SaveWhole(path, large, &reason));
    EXPECT_TRUE(reason.isEmpty());
    EXPECT_EQ(TestFiles::Read(path), large);
}
