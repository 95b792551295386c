#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// A dictionary that keeps its keys in the order they were first added, as a property
// list's <dict> does on disk. Replacing the value of a present key keeps its place.
class OrderedDict {
public:
    using Entry = QPair<QString, QVariant>;

    bool Has(const QString& key) const;
    // The value under key, or an invalid QVariant when the key is absent.
    QVariant Value(const QString& key) const;
    void Insert(const QString& key, const QVariant& value);
    void Remove(const QString& key);

    qsizetype Count() const { return entries.size(); }
    QStringList Keys() const;
    const QList<Entry>& Entries() const { return entries; }

    friend bool operator==(const OrderedDict& a, const OrderedDict& b)
    {
        return a.entries == b.entries;
    }

private:
    qsizetype IndexOf(const QString& key) const;

    QList<Entry> entries;
    // Each key's place in entries, so a dictionary of many keys is read in linear time.
    QHash<QString, qsizetype> places;
};

Q_DECLARE_METATYPE(OrderedDict)
