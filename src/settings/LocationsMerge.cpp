#include "settings/LocationsMerge.h"

#include "platform/OrderedDict.h"
#include "platform/PropertyListMerge.h"
#include "settings/Location.h"

#include <QHash>

namespace LocationsMerge {

namespace {

OrderedDict DictionaryOf(const QVariant& location)
{
    return location.metaType() == QMetaType::fromType<OrderedDict>() ? location.value<OrderedDict>()
                                                                     : OrderedDict();
}

QString NameOf(const QVariant& location)
{
    const QVariant name = DictionaryOf(location).Value(NameKey);
    return name.typeId() == QMetaType::QString ? name.toString() : QString();
}

// Each identity's first place in the list.
QHash<QString, qsizetype> Places(const QVariantList& list)
{
    QHash<QString, qsizetype> places;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString identity = IdentityOf(list.at(i));
        if (!identity.isEmpty() && !places.contains(identity))
            places.insert(identity, i);
    }
    return places;
}

// theirs, where a second location holds an identity an earlier one holds (as after a copy
// and paste in an editor): that one holds none, so it cannot be taken for the first.
QVariantList WithoutRepeatedIdentities(const QVariantList& theirs)
{
    QVariantList list = theirs;
    QSet<QString> seen;
    for (QVariant& location : list) {
        const QString identity = IdentityOf(location);
        if (identity.isEmpty())
            continue;
        if (seen.contains(identity)) {
            OrderedDict dictionary = DictionaryOf(location);
            dictionary.Remove(IdentityKey);
            location = QVariant::fromValue(dictionary);
        }
        seen.insert(identity);
    }
    return list;
}

} // namespace

QString IdentityOf(const QVariant& location)
{
    const QVariant identity = DictionaryOf(location).Value(IdentityKey);
    return identity.typeId() == QMetaType::QString ? identity.toString() : QString();
}

Result Merged(const QVariantList& base, const QVariantList& mine, const QVariantList& theirs,
              const QSet<QString>& provisional)
{
    const QHash<QString, qsizetype> inBase = Places(base);
    const QHash<QString, qsizetype> inMine = Places(mine);
    const QVariantList stored = WithoutRepeatedIdentities(theirs);

    // The identity by which this copy knows each location of theirs; empty where it knows
    // it by none.
    QStringList known(stored.size());
    QSet<QString> taken;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QString identity = IdentityOf(stored.at(i));
        if (inBase.contains(identity) || inMine.contains(identity)) {
            known[i] = identity;
            taken.insert(identity);
        }
    }
    // A location this copy read without an identity is the one of theirs that bears its
    // name and no identity known here: the file still lacks one, or another copy that read
    // it so gave it its own.
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (!known.at(i).isEmpty())
            continue;
        for (const QVariant& read : base) {
            const QString identity = IdentityOf(read);
            if (provisional.contains(identity) && !taken.contains(identity)
                && NameOf(read) == NameOf(stored.at(i))) {
                known[i] = identity;
                taken.insert(identity);
                break;
            }
        }
    }

    Result result;
    QStringList& ours = result.knownAs;
    QStringList keptAs(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QString& identity = known.at(i);
        const bool read = inBase.contains(identity);
        const bool held = inMine.contains(identity);
        if (read && !held)
            continue;  // this copy removed it
        const QVariant merged =
            held ? PropertyListMerge::Merged(read ? base.at(inBase.value(identity)) : QVariant(),
                                             mine.at(inMine.value(identity)), stored.at(i))
                 : stored.at(i);
        QString kept = IdentityOf(merged);
        if (kept.isEmpty())
            kept = identity.isEmpty() ? Location::NewIdentity() : identity;
        result.locations.append(merged);
        result.identities.append(kept);
        ours.append(held ? identity : QString());
        keptAs[i] = kept;
    }

    // What only mine holds: added here where base lacks it, removed by theirs where base
    // holds it.
    qsizetype at = 0;
    for (const QVariant& location : mine) {
        const QString identity = IdentityOf(location);
        const qsizetype place = identity.isEmpty() ? -1 : ours.indexOf(identity);
        if (place >= 0) {
            at = place + 1;
            continue;
        }
        if (inBase.contains(identity))
            continue;
        result.locations.insert(at, location);
        result.identities.insert(at, identity);
        ours.insert(at, identity);
        ++at;
    }
    for (const QString& kept : std::as_const(keptAs))
        result.placesOfTheirs.append(kept.isEmpty() ? -1 : result.identities.indexOf(kept));
    return result;
}

} // namespace LocationsMerge
