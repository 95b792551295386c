#pragma once

#include <QString>

// The temporary files that writes of a file left beside it when they were cut off (the
// program killed during the flush, or ended while its flush was held): the next version of a
// file is written under a name of the program's own (TemporaryName) and renamed over the
// file once whole, so a write that never got that far leaves that file for good.
class LeftoverTemporaries {
public:
    // Removes, from the folder of the file that path leads to (through links, the file the
    // writes replace), what cut-off writes of that file left there, and nothing else: only
    // names of the program's temporary form for that file (never a copy the user keeps, such
    // as ".backup" or ".orig01", whatever its age), and of those only regular files of this
    // user's with no other name (never a second name of another file, never root's or another
    // user's file), looked at and removed without following a link. Nothing is opened, so no
    // look can bring a signal or wait on what it finds. Call it only while holding the lock
    // that every write of the file takes, so that no write of this program is under way.
    static void Remove(const QString& path);
};
