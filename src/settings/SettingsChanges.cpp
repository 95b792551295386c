#include "settings/SettingsChanges.h"

#include "platform/PropertyListMerge.h"

namespace SettingsChanges {

namespace {

const QString LocationsKey = QStringLiteral("Locations");
const QString NameKey = QStringLiteral("LocationName");

OrderedDict DictionaryOf(const QVariant& value) { return value.value<OrderedDict>(); }

QString NameOf(const QVariant& location) { return DictionaryOf(location).Value(NameKey).toString(); }

// Locations are matched by name, each base location once: a description, not a merge.
QStringList LocationChanges(const QVariantList& base, const QVariantList& mine)
{
    QStringList changes;
    QList<bool> matched(base.size(), false);
    for (const QVariant& location : mine) {
        const QString name = NameOf(location);
        qsizetype found = -1;
        for (qsizetype i = 0; i < base.size() && found < 0; ++i) {
            if (!matched.at(i) && NameOf(base.at(i)) == name)
                found = i;
        }
        if (found < 0) {
            changes.append(QStringLiteral("location \"%1\" (added)").arg(name));
            continue;
        }
        matched[found] = true;
        const OrderedDict before = DictionaryOf(base.at(found));
        const OrderedDict after = DictionaryOf(location);
        for (const OrderedDict::Entry& entry : after.Entries()) {
            if (!PropertyListMerge::Same(before.Value(entry.first), entry.second))
                changes.append(QStringLiteral("%1 of location \"%2\"").arg(entry.first, name));
        }
    }
    for (qsizetype i = 0; i < base.size(); ++i) {
        if (!matched.at(i))
            changes.append(QStringLiteral("location \"%1\" (removed)").arg(NameOf(base.at(i))));
    }
    return changes;
}

} // namespace

QStringList Between(const OrderedDict& base, const OrderedDict& mine)
{
    if (base.Count() == 0)
        return {QStringLiteral("every setting")};
    QStringList changes;
    for (const OrderedDict::Entry& entry : mine.Entries()) {
        if (entry.first == LocationsKey)
            changes += LocationChanges(base.Value(LocationsKey).toList(), entry.second.toList());
        else if (!PropertyListMerge::Same(base.Value(entry.first), entry.second))
            changes.append(entry.first);
    }
    return changes;
}

} // namespace SettingsChanges
