#pragma once

#include <QString>
#include <chrono>

// The temporary files that writes of a file left beside it when they were cut off (the
// program killed during the flush, or ended while its flush was held): a file being replaced
// is written under its name with a dot and six letters or digits added, and renamed over it
// once whole, so a write that never got that far leaves its temporary file for good.
class LeftoverTemporaries {
public:
    // A temporary file that nothing holds open, or, where that cannot be told (a file system
    // without leases, a file of another user's), one left unchanged this long, is a leftover.
    static constexpr std::chrono::minutes UnchangedFor{10};

    // Removes the leftovers of writes of the file at path (through a link, of the file it
    // leads to, which the writes replace) from the folder that holds it. Only regular files
    // whose names are the file's name and a temporary part are looked at, never through a
    // link; one still open (a write under way, the user's editor saving the file with such a
    // name) is left alone. Call it under the lock the file's writers take, so that no write
    // of this program is under way.
    static void Remove(const QString& path);

    // Whether name is that of a temporary file of a write of the file named fileName.
    static bool IsTemporaryOf(const QString& name, const QString& fileName);
};
