#include "dialing/RecentCalls.h"

#include "dialing/NotWrittenAlert.h"
#include "dialing/PhoneBookWindowView.h"
#include "dialing/ProgramFolder.h"
#include "dialing/RecentCallsFile.h"
#include "dialing/RecentCallsRetry.h"
#include "dialing/RecentCallsWatch.h"
#include "dialing/StatusMenuView.h"
#include "platform/files/AdvisoryLock.h"
#include "platform/files/WriteInFlight.h"
#include "platform/numbers/PhoneText.h"
#include "settings/Preferences.h"
#include "shell/AppGlobals.h"
#include "shell/ExceptionHandler.h"
#include "shell/ProjectResources.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <utility>

namespace Globals {

QList<RecentCallEntry> RecentNumbers;

namespace {

// What the file held when this run last read or wrote it, or took in from it.
QList<RecentCallEntry> stored;

// Both belong to the application object and end with it, never in static destruction.
QPointer<RecentCallsWatch> watch;
// While a write waits for another copy's lock.
QPointer<RecentCallsRetry> retry;

// The write under way on the writing thread. Until it is done no other write starts, so
// the writes keep their order and none reads a file being replaced; one asked meanwhile
// (writeAgain) follows it. The file's change noticed meanwhile (takeInAgain) may be this
// write's own, and is looked at once stored holds what it wrote.
std::shared_ptr<WriteInFlight> writing;
bool writeAgain = false;
bool takeInAgain = false;
// While the last write of the run waits for the write under way: a failure is told by it.
bool lastWriteWaits = false;

constexpr char LockedReason[] = "another copy of Telvanta keeps it locked";

// The Recent Calls view, when the Phone Book window shows it, and the submenu.
void ShowChangedList()
{
    PhoneBookWindowView* window = PhoneBookWindowView::Current();
    if (window && window->RecentCallsViewShown())
        window->UpdateRecentView();
    RefreshRecentsMenu();
}

qsizetype Bound() { return Preferences::CurrentLocation().MenuRecentNumber; }

// What another copy wrote to the file comes into the list.
void TakeIn()
{
    ExceptionHandler::Guarded("Globals.TakeInRecentCalls", [] {
        if (writing) {
            takeInAgain = true;
            return;
        }
        const QString path = RecentCallsFile::Path();
        if (!path.isEmpty() && RecentCallsFile::TakeIn(path, RecentNumbers, stored, Bound))
            ShowChangedList();
    });
}


void StopRetry()
{
    if (!retry)
        return;
    // A retry's own timeout may have brought the write that went through.
    retry->deleteLater();
    retry = nullptr;
}

void RetryLater(const QString& path)
{
    if (!retry) {
        retry = new RecentCallsRetry(QCoreApplication::instance());
        QObject::connect(retry, &QTimer::timeout, retry, [] { SaveRecentCalls(); });
    }
    if (retry->TimeToTell())
        NotWrittenAlert::Tell(path, QString::fromLatin1(LockedReason));
}

// What the file lacks of this run's list, in words: the calls it does not hold, or, for a
// list that lost entries only (cleared), that the file keeps the calls it held.
QString LostByTheLastWrite()
{
    const QList<RecentCallEntry> ours = RecentCallsFile::Decode(RecentCallsFile::Encode(RecentNumbers));
    QStringList calls;
    for (const RecentCallEntry& entry : ours) {
        if (!stored.contains(entry))
            calls.append(QStringLiteral("%1 %2").arg(entry.name, entry.number));
    }
    if (calls.isEmpty())
        return QStringLiteral("the file keeps the recent calls it held before this run's changes.");
    return QStringLiteral("these calls are missing from the recent calls: %1.").arg(calls.join(QStringLiteral(", ")));
}

constexpr qint32 RecentCallTag = -50;

// The submenu's picture for an entry's kind; none for a kind outside 0 to 3.
QIcon KindImage(qint32 type)
{
    switch (type) {
    case 0: return ProjectResources::TypedMenuPic();
    case 1: return ProjectResources::PersonMenuPic();
    case 2: return ProjectResources::CompanyMenuPic();
    case 3: return ProjectResources::MeMenuPic();
    default: return {};
    }
}

} // namespace

void AddRecent(qint32 type, const QString& name, const QString& location, const QString& number,
               const QString& ID)
{
    ExceptionHandler::Guarded("Globals.AddRecent", [&] {
        if (name.isEmpty())
            return;
        RecentNumbers.prepend(RecentCallEntry{type, name, location, number, ID});
        if (RecentNumbers.size() > Preferences::CurrentLocation().MenuRecentNumber)
            RecentNumbers.removeLast();
        ShowChangedList();
        // At once: the session may end without a quit (the display gone) right after.
        SaveRecentCalls();
    });
}

namespace {

// "Name (label)"; where another call of the list to another number reads alike (a card's two
// numbers under one label), the number after the label, as the contact lists show it.
QString MenuTitle(const RecentCallEntry& entry, const QList<RecentCallEntry>& shown)
{
    const bool alike = std::any_of(shown.cbegin(), shown.cend(), [&](const RecentCallEntry& other) {
        return other.name == entry.name && other.location == entry.location && other.number != entry.number;
    });
    if (!alike)
        return entry.name + " (" + entry.location + ")";
    return entry.name + " (" + entry.location + ' ' + PhoneText::ShownLeftToRight(entry.number) + ")";
}

} // namespace

void RefreshRecentsMenu()
{
    ExceptionHandler::Guarded("Globals.RefreshRecentsMenu", [] {
        const Location& location = Preferences::CurrentLocation();
        StatusMenuView* menu = StatusMenuView::Current();
        if (!location.showMenu || !menu || !menu->Available() || !menu->RecentCallsMenuExists())
            return;
        const QList<RecentCallEntry> shown = RecentNumbers.mid(0, std::max<qsizetype>(0, location.MenuRecentNumber));
        QList<RecentCallMenuItem> items;
        for (const RecentCallEntry& entry : shown) {
            items.append(RecentCallMenuItem{MenuTitle(entry, shown), KindImage(entry.type), true, RecentCallTag,
                                            entry.number, entry.ID});
        }
        menu->SetRecentCallsSubmenu(items, !items.isEmpty());
    });
}

void ClearRecentCalls()
{
    ExceptionHandler::Guarded("Globals.ClearRecentCalls", [] {
        RecentNumbers.clear();
        SaveRecentCalls();
        PhoneBookWindowView* window = PhoneBookWindowView::Current();
        if (window && window->RecentCallsViewShown())
            window->UpdateRecentView();
        const bool statusItem = AppGlobals::ABMenu && AppGlobals::ABMenu->Available();
        if (Preferences::CurrentLocation().showMenu && statusItem)
            RefreshRecentsMenu();
    });
}

void ReadRecentCalls()
{
    stored = RecentCallsFile::Read(RecentCallsFile::Path());
    RecentNumbers.append(stored);
    if (!watch)
        watch = new RecentCallsWatch(TakeIn, QCoreApplication::instance());
    watch->Watch();
}

// What the write gave, for the event loop.
struct WriteOutcome {
    bool written = false;
    QString problem;
};

// The write of prepared is done: stored follows what the file holds, and a failure is told.
void Written(const QString& path, const RecentCallsFile::Prepared& prepared, const WriteOutcome& outcome)
{
    if (outcome.written) {
        stored = prepared.written;
        // The folder may have been made only now.
        if (watch)
            watch->Watch();
        return;
    }
    // The file is left as it was, holding the other copy's calls that the list took in.
    if (prepared.merged)
        stored = prepared.theirs;
    if (!lastWriteWaits)
        NotWrittenAlert::Tell(path, outcome.problem);
}

void SaveRecentCalls()
{
    ExceptionHandler::Guarded("Globals.SaveRecentCalls", [] {
        if (writing) {
            writeAgain = true;
            return;
        }
        // A folder removed during the run is made again, as the call log makes it.
        ProgramFolder::Failure failure;
        if (ProgramFolder::Make(&failure).isEmpty()) {
            StopRetry();
            NotWrittenAlert::Tell(failure.path, failure.reason);
            return;
        }
        const QString path = RecentCallsFile::Path();
        auto prepared = std::make_shared<RecentCallsFile::Prepared>();
        if (RecentCallsFile::Prepare(path, RecentNumbers, stored, Bound(), -1, *prepared)
            == RecentCallsFile::Saved::Locked) {
            RetryLater(path);
            return;
        }
        StopRetry();
        // Another copy's calls come into the list at once; a call added while the write is
        // under way goes before them.
        if (prepared->merged) {
            RecentNumbers = prepared->written;
            ShowChangedList();
        }
        // The write and its flush are made on the writing thread, which lets the lock go
        // once the new file is in place.
        auto outcome = std::make_shared<WriteOutcome>();
        std::shared_ptr<RecentCallsFile::Replacement> write = std::move(prepared->write);
        writing = WriteInFlight::Start(
            QCoreApplication::instance(), path,
            [write, outcome] { outcome->written = write->Run(&outcome->problem); },
            [path, prepared, outcome] {
                writing.reset();
                ExceptionHandler::Guarded("Globals.SaveRecentCalls", [&] {
                    Written(path, *prepared, *outcome);
                    if (std::exchange(takeInAgain, false))
                        TakeIn();
                    if (std::exchange(writeAgain, false))
                        SaveRecentCalls();
                });
            });
    });
}

bool RecentCallsWriteUnderWay() { return writing != nullptr; }

const RecentCallsRetry* WaitingRecentCallsWrite()
{
    return retry && !retry->Told() ? retry.data() : nullptr;
}

void SaveRecentCallsAtQuit()
{
    ExceptionHandler::Guarded("Globals.SaveRecentCallsAtQuit", [] {
        // What the file lacks of this run's list (a write that waits for another copy's
        // lock, or one that failed earlier, a full disk told then) gets one more try, which
        // waits for the lock; with nothing lacking there is nothing to write, and neither a
        // lock held now nor a folder that cannot be made concerns this run.
        StopRetry();
        QElapsedTimer waited;
        waited.start();
        if (writing) {
            // Nothing follows the write under way but this last one, which reads the file it
            // leaves; it is waited for no longer than another copy's lock.
            writeAgain = false;
            takeInAgain = false;
            const std::shared_ptr<WriteInFlight> flight = writing;
            lastWriteWaits = true;
            const bool done = flight->Wait(std::chrono::milliseconds(AdvisoryLock::LastSaveWaitMs));
            lastWriteWaits = false;
            if (!done) {
                NotWrittenAlert::TellAtEnd(RecentCallsFile::Path(),
                                           QStringLiteral("an earlier write of it still waits for the disk"),
                                           LostByTheLastWrite());
                return;
            }
        }
        if (RecentCallsFile::Decode(RecentCallsFile::Encode(RecentNumbers)) == stored)
            return;
        const QString lost = LostByTheLastWrite();
        ProgramFolder::Failure failure;
        if (ProgramFolder::Make(&failure).isEmpty()) {
            NotWrittenAlert::TellAtEnd(failure.path, failure.reason, lost);
            return;
        }
        const QString path = RecentCallsFile::Path();
        QString problem;
        const int waitMs = int(std::max<qint64>(AdvisoryLock::LastSaveWaitMs - waited.elapsed(), 0));
        // What another copy wrote comes into the list, which nothing shows any more.
        switch (RecentCallsFile::Save(path, RecentNumbers, stored, Bound(), nullptr, &problem, waitMs)) {
        case RecentCallsFile::Saved::Written:
            break;
        case RecentCallsFile::Saved::Locked:
            NotWrittenAlert::TellAtEnd(path, QString::fromLatin1(LockedReason), lost);
            break;
        case RecentCallsFile::Saved::Failed:
            NotWrittenAlert::TellAtEnd(path, problem, lost);
            break;
        }
    });
}

} // namespace Globals
