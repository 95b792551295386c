#pragma once

#include "platform/system/Bundle.h"

#include <QString>

// The distribution disk image marks itself with an item named ".TelvantaDiskImage" in
// the folder that holds Telvanta.app; a copy started from there must not run.
namespace DiskImageMarker {

// A file or folder of that name lies beside the bundle at appPath. Only the folder that
// holds the bundle counts, not the bundle itself nor the folders above.
bool LiesBeside(const QString& appPath = Bundle::AppPath());

} // namespace DiskImageMarker
