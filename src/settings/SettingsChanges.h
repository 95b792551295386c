#pragma once

#include "platform/files/OrderedDict.h"

#include <QStringList>

// The settings one copy of the program changed, in words for the user: each key of the
// settings domain whose value differs, and within "Locations" each key of a location
// (named by its LocationName, known by its LocationID, so a rename reads as one) and each
// location added or removed. Told when they could
// not be saved at the end of a run.
namespace SettingsChanges {

// What differs in mine from base, in mine's order; a base without any key (settings never
// saved) gives "every setting".
QStringList Between(const OrderedDict& base, const OrderedDict& mine);

} // namespace SettingsChanges
