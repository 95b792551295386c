#pragma once

#include "platform/files/FileStamp.h"
#include "platform/files/OrderedDict.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class AdvisoryLock;

// The application's own preferences domain: an XML property list named after the bundle
// identifier in the user's configuration folder, read when the object is made and
// written by Synchronize. Values are the property-list types of PropertyList.h.
class PreferencesDomain {
public:
    // Reads the domain. A missing file is an empty domain, and so is one that could not be
    // read (a passing reason: too many open files, no permission, an I/O error) or that was
    // read and is no property list of a dictionary (damaged); State() tells them apart.
    // Nothing is moved or written here: a file that could not be read is no damaged file,
    // and a damaged one is kept aside only by the save that writes its replacement.
    PreferencesDomain();

    static QString FilePath();

    enum class Found { Nothing, Read, Unreadable, Damaged };
    Found State() const { return found; }
    // Why the file could not be read, or what is wrong in what it holds.
    QString Problem() const { return readProblem; }

    // Every key as read, in the file's order.
    const OrderedDict& Values() const { return values; }
    bool Has(const QString& key) const;
    // The stored value, or an invalid QVariant when the key is absent.
    QVariant Get(const QString& key) const;
    // Replaces the value under key, or adds the key after the present ones.
    void Set(const QString& key, const QVariant& value);
    void Remove(const QString& key);

    // Writes the whole domain atomically; on failure the previous file stays whole, the
    // reason goes to standard error and into problem, and the result is false.
    bool Synchronize(QString* problem = nullptr);

    enum class Saved {
        // The file holds the changes (it may have held them already: then it was not written).
        Written,
        // Another copy is saving at this moment; nothing was written.
        Busy,
        // The file could not be written; problem says why.
        Failed,
    };
    // What the file is to hold, given what it holds now: the whole domain, or an invalid
    // QVariant where there is no file. A save may call it again, on the writing thread, when
    // the file changed before the new one took its place: it touches only what it holds.
    using Merge = std::function<OrderedDict(const QVariant& stored)>;
    // A save of what one copy of the program changed, in a file that other copies (and the
    // user's editor) write too, made in two parts: PrepareChanges and its Replacement's Run. Under a lock beside the file the file is read again and
    // merge makes what it is to hold from it (such as PropertyListMerge::Merged of the
    // domain as this copy read or last saved it, and as it holds it now), so what another
    // copy saved since this one read it stays; nothing is written when that leaves the
    // file as it is. The lock is held by a copy only while it saves: Busy when it is held
    // and not waited for; waited for, Failed once it has been held that long. A lock that
    // cannot be made does not stop the save. A file that could not be read now is neither
    // merged with nor written over: Failed, with the reason. A damaged file (the user's
    // editor, or one found so at the start) gets what merge makes of no file: once that is
    // written whole beside it, the damaged file (through a symbolic link, the file the link
    // leads to) is kept as ".bad" beside it (or, when that name holds an earlier damaged
    // file, ".bad-" and the time), keptAs (when given) gets where, and the new file takes
    // its place; where either step fails, the damaged file stays where it was.
    //
    // The write of a save made ready by PrepareChanges: the bytes the file is to hold, written
    // whole and synced, and then put in the file's place, under the copies' lock, which is
    // held until the write is done or dropped. The user's editor takes no lock: just before
    // the new file takes the old one's place, the file is looked at again (its identity, size
    // and times) where the path leads at that moment, through a link made meanwhile too, and
    // where it is no longer the one merged from, what it holds now is read and merged again,
    // and that is written in its stead. Where the lock is held, the temporary files that
    // writes cut off before left beside the file are removed first (LeftoverTemporaries).
    // Run touches nothing but what it holds, so it may run on another thread, where a slow
    // flush keeps nothing else waiting.
    class Replacement {
    public:
        // The file as merge made bytes of it: its stamp, taken before it was read, and what
        // was read (found, values; damage says how a damaged file is damaged, and such a
        // file is kept aside once bytes are on disk).
        Replacement(std::unique_ptr<AdvisoryLock> lock, Merge merge, FileStamp stamp, Found found,
                    OrderedDict values, QString damage, QByteArray bytes);
        ~Replacement();
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;

        // Written or Failed (with the reason in problem); keptAs gets where a damaged file was kept.
        Saved Run(QString* problem, QString* keptAs);

    private:
        // Whether the file at target, the one the new file is about to replace, is still the
        // one merged from; where it is not, it is merged again and remerged tells what came
        // of that.
        enum class Remerged { No, Written, Again, Failed };
        Remerged MergeAgain(const QString& target, QString* error);

        std::unique_ptr<AdvisoryLock> lock;
        QString path;
        Merge merge;
        FileStamp stamp;
        Found found;
        OrderedDict values;
        QString damage;
        QByteArray bytes;
    };
    // The part of a save that reads: under the lock the file is read again and merged. Busy
    // and Failed as above, the lock waited for waitMs (below zero: not at all,
    // Busy when it is held); Written with write left empty where the file holds what merge
    // makes already; else Written with write holding the write that is left to run (its Run
    // gives the save's outcome), and with it the lock.
    static Saved PrepareChanges(const Merge& merge, int waitMs, QString* problem,
                                std::unique_ptr<Replacement>& write);

private:
    explicit PreferencesDomain(const QString& path);
    void Read(const QString& path);

    // The domain's bytes as the file holds them; false, with the reason, where it cannot be
    // written.
    bool Document(QByteArray& bytes, QString* problem) const;
    // What merge makes of the file as now holds it, into now's values: Written with bytes
    // left empty where the file holds that already, else with the bytes to write; Failed,
    // with the reason, where the file could not be read or the bytes not made.
    static Saved Remade(const Merge& merge, PreferencesDomain& now, QByteArray& bytes, QString& problem);

    OrderedDict values;
    Found found = Found::Nothing;
    QString readProblem;
};
