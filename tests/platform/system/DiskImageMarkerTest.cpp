/*
 * Checks that DiskImageMarker::LiesBeside finds the marker only in the folder that holds the
 * bundle, building a small volume in a temporary folder for each case.
 */
#include "platform/system/DiskImageMarker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DiskImageMarker, OnlyBesideTheBundleCounts)
{
    struct Case {
        const char* what;
        QString marker; // relative to the volume; empty: no marker
        // A folder with the marker's name counts just as a file does.
        bool asFolder;
        bool refused;
    };
    const QList<Case> cases = {
        {"no marker", "", false, false},
        {"file beside the bundle", "Volume/.TelvantaDiskImage", false, true},
        {"folder beside the bundle", "Volume/.TelvantaDiskImage", true, true},
        {"inside the bundle", "Volume/Telvanta.app/.TelvantaDiskImage", false, false},
        {"one folder further up", ".TelvantaDiskImage", false, false},
        {"another name", "Volume/TelvantaDiskImage", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The volume is a subfolder of this root, so that a marker can also be placed one level
        // above it.
        QTemporaryDir root;
        QDir dir(root.path());
        ASSERT_TRUE(dir.mkpath("Volume/Telvanta.app/Contents/MacOS"));
        if (!c.marker.isEmpty()) {
            if (c.asFolder) {
                ASSERT_TRUE(dir.mkpath(c.marker));
            } else {
                QFile marker(dir.filePath(c.marker));
                ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
            }
        }
        EXPECT_EQ(DiskImageMarker::LiesBeside(dir.filePath("Volume/Telvanta.app")), c.refused);
        // Cutting this path at its last slash would give the bundle itself as the folder to
        // search, so the trailing slash is checked too.
        EXPECT_EQ(DiskImageMarker::LiesBeside(dir.filePath("Volume/Telvanta.app/")), c.refused);
    }
}
