/*
 * Turns the difference between two settings dictionaries into a list of phrases for the user,
 * changing neither. Between walks the entries of mine: an ordinary key that differs yields its own
 * name, while the location list goes to LocationChanges. That pairs each location with its earlier
 * self through WasAt, then compares the two key by key. The helpers at the top read a location out
 * of its QVariant, and the comparison of values is left to PropertyListMerge::Same.
 */
#include "settings/SettingsChanges.h"

#include "platform/files/PropertyListMerge.h"

namespace SettingsChanges {

namespace {

const QString LocationsKey = QStringLiteral("Locations");
const QString NameKey = QStringLiteral("LocationName");
const QString IdentityKey = QStringLiteral("LocationID");

OrderedDict DictionaryOf(const QVariant& value) { return value.value<OrderedDict>(); }

QString NameOf(const QVariant& location) { return DictionaryOf(location).Value(NameKey).toString(); }

QString IdentityOf(const QVariant& location)
{
    // An identity that is missing or not a string comes back empty, and WasAt then goes by name.
    const QVariant identity = DictionaryOf(location).Value(IdentityKey);
    return identity.typeId() == QMetaType::QString ? identity.toString() : QString();
}

// The location of base that location was: the one with its identity, or where it has none,
// the first with its name; each base location once. -1 where none was.
qsizetype WasAt(const QVariant& location, const QVariantList& base, const QList<bool>& matched)
{
    // A location that has an identity is never matched by name, so an unknown identity counts as
    // added even if its name is in base. Skipping matched entries pairs duplicates in order: of
    // two nameless-identity locations "Home", the second gets the second "Home" of base.
    const QString identity = IdentityOf(location);
    for (qsizetype i = 0; i < base.size(); ++i) {
        if (matched.at(i))
            continue;
        if (identity.isEmpty() ? NameOf(base.at(i)) == NameOf(location)
                               : IdentityOf(base.at(i)) == identity)
            return i;
    }
    return -1;
}

// Locations are matched by their identities, so a rename reads as one: a description, not
// a merge.
QStringList LocationChanges(const QVariantList& base, const QVariantList& mine)
{
    QStringList changes;
    QList<bool> matched(base.size(), false);
    for (const QVariant& location : mine) {
        const QString name = NameOf(location);
        const qsizetype found = WasAt(location, base, matched);
        if (found < 0) {
            changes.append(QStringLiteral("location \"%1\" (added)").arg(name));
            continue;
        }
        matched[found] = true;
        const OrderedDict before = DictionaryOf(base.at(found));
        const OrderedDict after = DictionaryOf(location);
        if (NameOf(base.at(found)) != name) {
            // The two-argument arg fills both places in one pass, so a "%2" inside a location's
            // name stays as it is.
            changes.append(QStringLiteral("location \"%1\" (renamed \"%2\")")
                               .arg(NameOf(base.at(found)), name));
        }
        // The name is left out here because the rename above already told it. Other keys are told
        // under the new name: "Home" renamed "Work" with key K changed gives two phrases, the
        // second being K of location "Work".
        for (const OrderedDict::Entry& entry : after.Entries()) {
            if (entry.first != NameKey
                && !PropertyListMerge::Same(before.Value(entry.first), entry.second))
                changes.append(QStringLiteral("%1 of location \"%2\"").arg(entry.first, name));
        }
    }
    // Only after every location of mine has claimed its match does an unmatched base entry mean a
    // removal.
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
