#pragma once

#include "platform/OrderedDict.h"

#include <QString>
#include <QVariant>
#include <functional>

// The application's own preferences domain: an XML property list named after the bundle
// identifier in the user's configuration folder, read when the object is made and
// written by Synchronize. Values are the property-list types of PropertyList.h.
class PreferencesDomain {
public:
    // Reads the domain. A missing file is an empty domain. A file that cannot be read or
    // is no property list of a dictionary is moved aside to FilePath() + ".bad" (or, when
    // that name holds an earlier damaged file, ".bad-" and the time), so the next write
    // cannot destroy it; it is reported on standard error and the domain starts empty.
    PreferencesDomain();

    static QString FilePath();

    // Where this read moved a damaged file; empty when it moved none.
    QString DamagedFileKeptAs() const { return keptAs; }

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
    // QVariant where there is no file.
    using Merge = std::function<OrderedDict(const QVariant& stored)>;
    // Saves what one copy of the program changed, in a file that other copies (and the
    // user's editor) write too. Under a lock beside the file the file is read again and
    // merge makes what it is to hold from it (such as PropertyListMerge::Merged of the
    // domain as this copy read or last saved it, and as it holds it now), so what another
    // copy saved since this one read it stays; nothing is written when that leaves the
    // file as it is. The lock is held by a copy only while it saves: Busy when it is held
    // and wait is false; with wait, Failed once it has been held for 3 s. A lock that
    // cannot be made does not stop the save. A file that has become damaged since (the
    // user's editor) is moved aside as at a read, keptAs (when given) gets where, and what
    // merge makes of no file is written whole in its place; one that cannot be moved aside
    // is not written over.
    static Saved SaveChanges(const Merge& merge, bool wait, QString* problem = nullptr,
                             QString* keptAs = nullptr);

private:
    // Reads the domain; consequence is what the report of a damaged file says follows.
    explicit PreferencesDomain(const QString& consequence);

    OrderedDict values;
    // The file could not be read; keptAs says where it went, if it could be moved.
    bool damaged = false;
    QString keptAs;
};
