#include "dialing/RecentCalls.h"

#include "dialing/NotWrittenAlert.h"
#include "dialing/PhoneBookWindowView.h"
#include "dialing/ProgramFolder.h"
#include "dialing/RecentCallsFile.h"
#include "dialing/StatusMenuView.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"
#include "shell/ProjectResources.h"

namespace Globals {

QList<RecentCallEntry> RecentNumbers;

namespace {

// What the file held when this run last read or wrote it.
QList<RecentCallEntry> stored;

// The Recent Calls view, when the Phone Book window shows it, and the submenu.
void ShowChangedList()
{
    PhoneBookWindowView* window = PhoneBookWindowView::Current();
    if (window && window->RecentCallsViewShown())
        window->UpdateRecentView();
    RefreshRecentsMenu();
}

constexpr qint32 RecentCallTag = -50;

// The submenu's picture for an entry's kind; none for a kind outside 0 to 3.
QImage KindImage(qint32 type)
{
    switch (type) {
    case 0: return ProjectResources::TypedPic().toImage();
    case 1: return ProjectResources::PersonPic().toImage();
    case 2: return ProjectResources::CompanyPic().toImage();
    case 3: return ProjectResources::MePic().toImage();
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

void RefreshRecentsMenu()
{
    ExceptionHandler::Guarded("Globals.RefreshRecentsMenu", [] {
        const Location& location = Preferences::CurrentLocation();
        StatusMenuView* menu = StatusMenuView::Current();
        if (!location.showMenu || !menu || !menu->Available() || !menu->RecentCallsMenuExists())
            return;
        QList<RecentCallMenuItem> items;
        for (qsizetype i = 0; i < location.MenuRecentNumber && i < RecentNumbers.size(); ++i) {
            const RecentCallEntry& entry = RecentNumbers.at(i);
            items.append(RecentCallMenuItem{entry.name + " (" + entry.location + ")",
                                            KindImage(entry.type), true, RecentCallTag,
                                            entry.number, entry.ID});
        }
        menu->SetRecentCallsSubmenu(items, !items.isEmpty());
    });
}

void ReadRecentCalls()
{
    stored = RecentCallsFile::Read(RecentCallsFile::Path());
    RecentNumbers.append(stored);
}

void SaveRecentCalls()
{
    ExceptionHandler::Guarded("Globals.SaveRecentCalls", [] {
        // A folder removed during the run is made again, as the call log makes it.
        ProgramFolder::Failure failure;
        if (ProgramFolder::Make(&failure).isEmpty()) {
            NotWrittenAlert::Tell(failure.path, failure.reason);
            return;
        }
        const QString path = RecentCallsFile::Path();
        QString problem;
        bool merged = false;
        if (!RecentCallsFile::Save(path, RecentNumbers, stored, &merged, &problem))
            NotWrittenAlert::Tell(path, problem);
        else if (merged)
            ShowChangedList();
    });
}

} // namespace Globals
