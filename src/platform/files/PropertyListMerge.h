#pragma once

#include <QVariant>

// Three-way merge of property-list values (PropertyList.h), for a file that several
// copies of the program write: each copy keeps what it read (base) beside what it holds
// now (mine), and merges with the file as another copy may have left it (theirs).
namespace PropertyListMerge {

// The same value as a property list stores it: same kind (an integer of any width, a
// real, a Boolean, a string, a date, data, an array, a dictionary) and same contents,
// dictionaries with the same keys in the same order.
bool Same(const QVariant& a, const QVariant& b);

// theirs, with what differs between base and mine put in: where mine still holds what
// base held, theirs stays; where it does not, mine replaces it. Dictionaries merge key by
// key (a key that only theirs holds stays, one that only mine holds comes in only where
// mine changed it), and arrays element by element where mine kept
// the length it read and theirs has at least as many (elements theirs appended stay), so
// two copies that changed different keys of one dictionary both keep their change. Where
// theirs holds nothing (an invalid QVariant), mine is taken.
QVariant Merged(const QVariant& base, const QVariant& mine, const QVariant& theirs);

} // namespace PropertyListMerge
