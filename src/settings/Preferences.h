#pragma once

#include "settings/Location.h"

#include <QDateTime>
#include <QList>
#include <QRect>

// The settings store: the list of locations, the index of the current one, and the few
// settings that belong to no location.
namespace Preferences {

extern QList<LocationRef> Locations;
extern qint32 cl;

// Preferences.Locations(Preferences.cl); throws OutOfBoundsException when cl is outside
// the list, as indexing the list would.
Location& CurrentLocation();

} // namespace Preferences
