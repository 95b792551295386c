#pragma once

#include "platform/files/PreferencesDomain.h"
#include "settings/Preferences.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>

// Locations as a start of the program reads them from a user's settings file: each entry
// is the inside of one location's dictionary (property-list XML, "<key>FlashDuration</key>
// <integer>5000</integer>"). The file is written, loaded and removed again; the loaded
// locations take the place of those in memory.
inline void LoadStoredLocations(const QList<QByteArray>& dictionaries)
{
    QByteArray locations;
    for (const QByteArray& dictionary : dictionaries)
        locations += "<dict>" + dictionary + "</dict>";
    TestFiles::Write(PreferencesDomain::FilePath(),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>Locations</key><array>"
                         + locations + "</array></dict></plist>\n");
    Preferences::Load();
    QFile::remove(PreferencesDomain::FilePath());
}
