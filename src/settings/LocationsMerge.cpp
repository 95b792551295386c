#include "settings/LocationsMerge.h"

#include "platform/files/OrderedDict.h"
#include "platform/files/PropertyListMerge.h"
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

// A name says which location it is only where it is one.
bool SameName(const QVariant& a, const QVariant& b)
{
    return !NameOf(a).isEmpty() && NameOf(a) == NameOf(b);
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

// Whether two locations agree in what else they hold than their identity and name: every
// key both hold the same, and at least one such key.
bool SameFields(const QVariant& a, const QVariant& b)
{
    const OrderedDict x = DictionaryOf(a);
    const OrderedDict y = DictionaryOf(b);
    bool compared = false;
    for (const OrderedDict::Entry& entry : x.Entries()) {
        if (entry.first == IdentityKey || entry.first == NameKey || !y.Has(entry.first))
            continue;
        if (!PropertyListMerge::Same(entry.second, y.Value(entry.first)))
            return false;
        compared = true;
    }
    return compared;
}

// How far location resembles known, the location this copy knew: its name says most, then
// its fields; 0 where neither does.
int Resemblance(const QVariant& location, const QVariant& known)
{
    if (SameName(location, known))
        return 2;
    return SameFields(location, known) ? 1 : 0;
}

// theirs, where several locations hold one identity (as after a copy and paste in an
// editor): it stays with the one that resembles the location this copy knew by it most (the
// first of those), and the others hold none, so they are matched as locations without one.
QVariantList WithoutRepeatedIdentities(const QVariantList& theirs, const QVariantList& base,
                                       const QVariantList& mine)
{
    const QHash<QString, qsizetype> inBase = Places(base);
    const QHash<QString, qsizetype> inMine = Places(mine);
    QHash<QString, qsizetype> keeper;
    for (qsizetype i = 0; i < theirs.size(); ++i) {
        const QString identity = IdentityOf(theirs.at(i));
        if (identity.isEmpty())
            continue;
        if (!keeper.contains(identity)) {
            keeper.insert(identity, i);
            continue;
        }
        const QVariant known = inBase.contains(identity) ? base.at(inBase.value(identity))
                               : inMine.contains(identity) ? mine.at(inMine.value(identity))
                                                           : QVariant();
        if (known.isValid()
            && Resemblance(theirs.at(i), known)
                   > Resemblance(theirs.at(keeper.value(identity)), known))
            keeper.insert(identity, i);
    }
    QVariantList list = theirs;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString identity = IdentityOf(list.at(i));
        if (identity.isEmpty() || keeper.value(identity) == i)
            continue;
        OrderedDict dictionary = DictionaryOf(list.at(i));
        dictionary.Remove(IdentityKey);
        list[i] = QVariant::fromValue(dictionary);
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
    const QVariantList stored = WithoutRepeatedIdentities(theirs, base, mine);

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
    // A location of theirs that this copy knows by no identity may still be one it knows:
    // one whose identity was lost (an editor, an older build that writes its list whole),
    // retyped, or given by another copy to a location this copy read without one. Before it
    // counts as added, and the location this copy knew as removed, it is matched to one of
    // those whose identity the file no longer holds: by its name first, then by its fields.
    // A fresh identity of another copy's is trusted further than none: it is matched by
    // fields only to a location read without an identity.
    for (const bool byName : {true, false}) {
        for (qsizetype i = 0; i < stored.size(); ++i) {
            if (!known.at(i).isEmpty())
                continue;
            const bool identified = !IdentityOf(stored.at(i)).isEmpty();
            for (const QVariant& read : base) {
                const QString identity = IdentityOf(read);
                if (identity.isEmpty() || taken.contains(identity))
                    continue;
                // A location read without an identity is known by its name as read, if
                // none.
                const bool same = byName ? SameName(read, stored.at(i))
                                               || (provisional.contains(identity)
                                                   && NameOf(read) == NameOf(stored.at(i)))
                                         : (!identified || provisional.contains(identity))
                                               && SameFields(read, stored.at(i));
                if (same) {
                    known[i] = identity;
                    taken.insert(identity);
                    break;
                }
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
                 : theirs.at(i);
        // An identity that stays with another location is not this one's, though the file
        // is left as it is until it is written.
        QString kept = IdentityOf(held ? merged : stored.at(i));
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
