/*
 * Pairs a list, which holds the order, with a hash from key to list index, which makes lookups
 * quick. Insert and Remove must change both together: for each key, places gives its index in
 * entries.
 */
#include "platform/files/OrderedDict.h"

qsizetype OrderedDict::IndexOf(const QString& key) const { return places.value(key, -1); }

bool OrderedDict::Has(const QString& key) const { return IndexOf(key) >= 0; }

QVariant OrderedDict::Value(const QString& key) const
{
    const qsizetype i = IndexOf(key);
    return i < 0 ? QVariant() : entries.at(i).second;
}

void OrderedDict::Insert(const QString& key, const QVariant& value)
{
    const qsizetype i = IndexOf(key);
    if (i < 0) {
        places.insert(key, entries.size());
        entries.append({key, value});
    } else
        entries[i].second = value;
}

void OrderedDict::Remove(const QString& key)
{
    const qsizetype i = IndexOf(key);
    if (i < 0)
        return;
    entries.removeAt(i);
    places.remove(key);
    // The later entries moved down by one: removing index 1 of four turns places 2 and 3 into 1
    // and 2.
    for (qsizetype later = i; later < entries.size(); ++later)
        places[entries.at(later).first] = later;
}

QStringList OrderedDict::Keys() const
{
    QStringList keys;
    keys.reserve(entries.size());
    for (const Entry& entry : entries)
        keys.append(entry.first);
    return keys;
}
