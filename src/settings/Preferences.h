#pragma once

#include "settings/Location.h"
#include "settings/SettingRange.h"

#include <QDateTime>
#include <QList>
#include <functional>

// The settings store: the list of locations, the index of the current one, and the few
// settings that belong to no location. Load, Save and CreateDefault move them between
// memory and the application's preferences domain (PreferencesDomain).
namespace Preferences {

extern QList<LocationRef> Locations;
extern qint32 cl;
extern bool mainWDOpen;
extern qint32 mainTop;
extern qint32 mainLeft;
extern qint32 mainWidth;
extern qint32 mainHeight;
// The time of the last completed update check. One object for the whole run: its time
// is set in place (SetTotalSeconds), never replaced. Total seconds 0 means never.
extern QDateTime LastSWUpdateCheck;
// After failed background update checks: the time before which the next one does not
// start (total seconds 0: none is waiting), and how many failed in a row. Stored, so a
// restart keeps the wait.
extern QDateTime SWUpdateRetryTime;
extern qint32 SWUpdateFailures;
extern bool doNotShowAIMdialog;
extern qint32 currentGroup;
extern qint32 splitPosition;

// The date scale of LastSWUpdateCheck and of "LastUpdateCheckDate": seconds since
// 1970-01-01 00:00 UTC, with millisecond precision.
double TotalSeconds(const QDateTime& date);
void SetTotalSeconds(QDateTime& date, double seconds);

// Preferences.Locations(Preferences.cl); throws OutOfBoundsException when cl is outside
// the list, as indexing the list would.
Location& CurrentLocation();

void Load();
// Writes what this run changed since Load (or since its last save) into the settings file
// as it is now, so the settings another copy of the program saved meanwhile stay; a run
// that changed nothing leaves the file alone, and the defaults and ranges applied at Load
// are no change. Locations are merged by their identities (LocationsMerge), and
// CurrentLocation is written as the index of the chosen location in the merged list. After
// CreateDefault it writes everything. While the program runs (ChangedHandler is set) the
// file is read and merged here, under the copies' lock, and the new file is written, flushed
// and put in place on the writing thread (WriteInFlight), which lets the lock go only then;
// what follows a save (memory brought in line with the file, a failure told) comes when the
// write is done. A save asked while a write is under way waits for it and is made once, after
// it. Changes made while a write is under way are written by the save that follows it.
// Before the run the save is made whole here.
void Save();
// The last save of a run (the quit, a termination signal, the display gone): as Save, made
// whole here, after the write under way (if any), and it waits for another copy's save; the
// two waits together last no longer than AdvisoryLock::LastSaveWaitMs. What it cannot write
// is said on standard error every time, naming the changes that are lost, and then told to
// NotSavedHandler when set.
void SaveLast();
// Whether the write of a save is under way on the writing thread.
bool SaveUnderWay();
// Said when the user makes a location the current one, the one current already too: the
// next save writes that choice, whatever another copy chose meanwhile.
void CurrentLocationChosen();
// Told after a save that found the locations in the file changed (by another copy or the
// user's editor: added, removed, renamed, other settings, another chosen as current) and
// brought memory in line; left is the location that was current before, leftNow the one
// that stands for it in the list now (itself, or read anew where it was changed), null
// where it was removed: then the one the file names, or the nearest remaining one, is
// current now. Told only while the run goes on (ChangedHandler is set), not by the last
// save at its end.
extern std::function<void(const LocationRef& left, const LocationRef& leftNow)>
    LocationsChangedHandler;
// Told when a save could not write the settings file: its path and the reason. Save tells
// the first failure and then none until a save succeeds again, so a disk that stays full
// brings one alert, not one per change. The application object puts ShowNotSavedAlert
// here for its run, and ShowNotSavedAtQuitAlert for the last save of a quit the user chose;
// while it is empty (before the run, and at an end the user did not choose here: a
// termination signal, the display gone) a failure goes to standard error alone.
extern std::function<void(const QString& path, const QString& reason)> NotSavedHandler;
// The alert of a save that failed while the program runs, naming the file and the reason.
void ShowNotSavedAlert(const QString& path, const QString& reason);
// The alert of a last save that failed at a quit: the file, the reason and the changes lost.
void ShowNotSavedAtQuitAlert(const QString& path, const QString& reason);
// Told when a save found the settings file damaged since it was read (the user's editor)
// and kept it aside (keptAs) once the settings in use were written to take its place. The
// application object puts ShowDamagedFileReplacedNotice here while the run goes on; while
// it is empty the line on standard error that says so stands alone.
extern std::function<void(const QString& keptAs)> DamagedFileHandler;
// The alert that names the kept file and says the settings in use are the running
// program's; shown once the event loop comes to it, not within the save.
void ShowDamagedFileReplacedNotice(const QString& keptAs);
// Said by the code that changes a setting while the program runs, outside the preferences
// window and the setup assistant (which save when they close): the running program then
// writes the settings soon, so they outlive a session that ends without a quit.
void Changed();
// What Changed does; nothing until the application object has started its run.
extern std::function<void()> ChangedHandler;
void CreateDefault();

// The range and the default of a number that each location keeps, as the settings table
// gives them beside its key. Load holds every number of the file in its range.
const SettingRange& RangeOf(qint32 Location::*field);
// Sets every number of the settings table to its default.
void SetDefaultNumbers(Location& location);
// Tells the user, on standard error and on screen, that the settings file was read and is
// damaged (problem says how), so the settings start anew; the file is kept aside by the
// save that writes the new settings in its place, which then tells only standard error.
void ShowDamagedFileNotice(const QString& problem);
// Tells the user, on standard error and on screen, that the settings file could not be
// read (problem says why), so the program runs on the default settings and writes nothing
// over the file while it stays so.
void ShowUnreadableFileNotice(const QString& problem);
// The settings of a run whose settings file could not be read: the defaults, as
// CreateDefault makes them but no first run, and taken as what the file holds, so that a
// save (once the file can be read) writes only what the user changed and keeps the rest
// of the file.
void RunOnDefaults();

} // namespace Preferences
