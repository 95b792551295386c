#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

// Three-way merge of the stored list of locations (the settings file's "Locations"), for a
// file that several copies of the program and the user's editor change: each location is
// known by the identity in its dictionary, never by its place in the list.
namespace LocationsMerge {

// The key of a location's identity: a string of its own, kept by every writer. Older
// builds do not know it and leave it alone.
inline const QString IdentityKey = QStringLiteral("LocationID");
inline const QString NameKey = QStringLiteral("LocationName");

struct Result {
    // What the file is to hold, in this order: the locations of theirs that stay, in
    // theirs' order, and each location only mine added placed after the location that
    // comes before it in mine (first where none does). A location is kept where either
    // side added it, dropped where either side removed it (an edit of the other side does
    // not bring it back), and where both hold it, merged field by field
    // (PropertyListMerge::Merged). A location of theirs keeps the identity it was read
    // with (none, or one another holds) until the file is written with identities.
    QVariantList locations;
    // The identity each of those locations holds from now on: the one in its dictionary,
    // or for a location of theirs without one, the one this copy knew it by (matched by
    // what else it holds), or a new one where this copy did not know it.
    QStringList identities;
    // The identity by which this copy knew each of them until now; empty for a location
    // new to it.
    QStringList knownAs;
    // Where each location of theirs went in locations; -1 where it was removed.
    QList<qsizetype> placesOfTheirs;
};

// The identity of a stored location's dictionary; empty when it has none.
QString IdentityOf(const QVariant& location);

// base: the list as this copy read or last saved it, mine: as it holds it now (each with
// an identity in every location), theirs: as the file holds it now. A location of theirs
// whose identity is not known here is matched, before it counts as added, to a location of
// base whose identity theirs no longer holds: by its name, then by its other fields (every
// key both hold the same). One without a usable identity (none, not a string, or one an
// earlier location holds) is matched so to any of them; one with an identity of its own
// by its name, and by its fields only to a location this copy read without an identity
// (provisional: the identities it gave those). Where several locations of theirs hold one
// identity, it stays with the one that resembles the location this copy knew by it, and
// the others count as without one.
Result Merged(const QVariantList& base, const QVariantList& mine, const QVariantList& theirs,
              const QSet<QString>& provisional);

} // namespace LocationsMerge
