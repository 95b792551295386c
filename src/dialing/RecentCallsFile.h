#pragma once

#include "dialing/RecentCallEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class AdvisoryLock;

// The "Recent Calls" file that carries the recent calls from one run to the next:
// big-endian, a 16-bit version (231), an 8-bit count, then per entry a type byte and
// name, location, number and ID, each a length byte and that many UTF-8 bytes.
class RecentCallsFile {
public:
    static const QString FileName;

    // "Recent Calls" in the program folder, whether or not it exists.
    static QString Path();

    // The file's bytes for the list, newest first. Only what the length and count bytes
    // can describe is kept: the first 255 entries, each text cut at the last whole
    // UTF-8 character within 255 bytes, and a kind outside 0 to 255 stored as 255.
    static QByteArray Encode(const QList<RecentCallEntry>& entries);

    // The entries of the bytes in file order; the version is not looked at. A file that
    // ends early gives the entries that are complete, never a half-read one.
    static QList<RecentCallEntry> Decode(const QByteArray& bytes);

    // Replaces the file at path as a whole; false when it could not be written, and
    // then the previous file is left as it was and error gets the reason.
    static bool Write(const QString& path, const QList<RecentCallEntry>& entries,
                      QString* error = nullptr);

    // What came of a Save.
    enum class Saved {
        Written,
        // Another copy holds the lock: at this moment, or, with wait, for all of
        // AdvisoryLock::LastSaveWaitMs.
        Locked,
        // The file could not be written; error gets the reason.
        Failed,
    };

    // Writes entries to the file at path, as Write does, merged with what another copy of
    // the program wrote there since stored, what the file held when this copy last read or
    // wrote it (RecentCallsMerge, bound being MenuRecentNumber): the file is read again and
    // written under an advisory lock on the file LockName beside it, which every copy takes
    // for that. Afterwards stored holds what was written, and entries too when another
    // copy's calls came in (merged, when given, says whether they did). Unless Written, both
    // lists and the file stay as they were. With waitMs below zero nothing waits for the
    // lock; else (the last write of a run, when no later attempt comes) the lock is waited
    // for that long.
    static Saved Save(const QString& path, QList<RecentCallEntry>& entries, QList<RecentCallEntry>& stored,
                      qsizetype bound, bool* merged, QString* error = nullptr, int waitMs = -1);

    // The write of a save made ready by Prepare: the bytes the file is to hold, written whole
    // and synced, then put in the file's place, under the copies' lock, which is let go only
    // then. Run touches nothing but what it holds, so it may run on another thread, where a
    // slow flush keeps nothing else waiting.
    class Replacement {
    public:
        Replacement(std::unique_ptr<AdvisoryLock> lock, QString path, QByteArray bytes);
        ~Replacement();
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;

        // False when the file could not be written (the previous file left as it was), and
        // then error gets the reason.
        bool Run(QString* error);

    private:
        std::unique_ptr<AdvisoryLock> lock;
        QString path;
        QByteArray bytes;
    };
    // What Prepare made of a save.
    struct Prepared {
        // What the file holds once the write is done, and what it holds now.
        QList<RecentCallEntry> written;
        QList<RecentCallEntry> theirs;
        // Whether another copy's calls came into written.
        bool merged = false;
        // Holds the copies' lock until it has run.
        std::unique_ptr<Replacement> write;
    };
    // The part of Save that reads: the lock is taken (waited for waitMs, below zero not at
    // all: Locked while another copy holds it), the file read again and merged as Save
    // merges, and the write that is left to run made ready with the lock. Nothing else
    // changes.
    static Saved Prepare(const QString& path, const QList<RecentCallEntry>& entries,
                         const QList<RecentCallEntry>& stored, qsizetype bound, int waitMs, Prepared& prepared);

    // Takes into entries what another copy wrote to the file at path since stored, without
    // writing, merged as Save merges (bound is asked for only then); stored then holds what
    // the file holds. A file that is missing, cannot be read or holds stored changes nothing.
    // True when entries changed.
    static bool TakeIn(const QString& path, QList<RecentCallEntry>& entries, QList<RecentCallEntry>& stored,
                       const std::function<qsizetype()>& bound);
    static const QString LockName;

    // The entries of the file at path; none when it is missing or cannot be read.
    static QList<RecentCallEntry> Read(const QString& path);
};
