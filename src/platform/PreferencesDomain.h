#pragma once

#include "platform/OrderedDict.h"

#include <QString>
#include <QVariant>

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

    bool Has(const QString& key) const;
    // The stored value, or an invalid QVariant when the key is absent.
    QVariant Get(const QString& key) const;
    // Replaces the value under key, or adds the key after the present ones.
    void Set(const QString& key, const QVariant& value);
    void Remove(const QString& key);

    // Writes the whole domain atomically; on failure the previous file stays whole, the
    // reason goes to standard error and into problem, and the result is false.
    bool Synchronize(QString* problem = nullptr);

private:
    OrderedDict values;
    QString keptAs;
};
