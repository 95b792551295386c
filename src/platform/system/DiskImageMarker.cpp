/*
 * Tests whether the marker item exists in the bundle's parent folder.
 */
#include "platform/system/DiskImageMarker.h"

#include <QDir>
#include <QFileInfo>

namespace DiskImageMarker {

bool LiesBeside(const QString& appPath)
{
    // Without cleanPath, a trailing slash would make the bundle its own holder.
    const QDir holder = QFileInfo(QDir::cleanPath(appPath)).dir();
    return QFileInfo::exists(holder.filePath(QStringLiteral(".TelvantaDiskImage")));
}

} // namespace DiskImageMarker
