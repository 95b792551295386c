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
    // (PropertyListMerge::Merged). A location of theirs read without an identity stays so.
    QVariantList locations;
    // The identity each of those locations holds from now on: the one in its dictionary,
    // or for a location of theirs without one, the one this copy gave it as it read it
    // (matched by name), or a new one where this copy did not know it.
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
// an identity in every location), theirs: as the file holds it now. provisional: the
// identities this copy gave locations it read without one; a location of theirs whose
// identity is not known here (none, or one another copy gave it) is matched to such a
// location by its name as read.
Result Merged(const QVariantList& base, const QVariantList& mine, const QVariantList& theirs,
              const QSet<QString>& provisional);

} // namespace LocationsMerge
