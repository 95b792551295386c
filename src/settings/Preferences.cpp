#include "settings/Preferences.h"

#include "shell/Checked.h"

namespace Preferences {

QList<LocationRef> Locations;
qint32 cl = 0;

Location& CurrentLocation() { return Checked::Deref(Checked::At(Locations, cl)); }

} // namespace Preferences
