/*
 * Takes each folder from QStandardPaths; ApplicationSupport and Library ask for the same location,
 * so what is written under either shares one tree.
 */
#include "platform/FileLocations.h"

#include <QStandardPaths>

namespace FileLocations {

QString ApplicationSupport()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString Desktop() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QString Library()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace FileLocations
