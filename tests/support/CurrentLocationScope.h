#pragma once

#include "settings/Preferences.h"

#include <memory>

// Makes one fresh location with every default the current one while it lives, and puts
// the previous list back afterwards.
class CurrentLocationScope {
public:
    CurrentLocationScope()
        : savedLocations(Preferences::Locations), savedIndex(Preferences::cl)
    {
        Preferences::Locations = {std::make_shared<Location>()};
        Preferences::cl = 0;
    }
    ~CurrentLocationScope()
    {
        Preferences::Locations = savedLocations;
        Preferences::cl = savedIndex;
    }
    CurrentLocationScope(const CurrentLocationScope&) = delete;
    CurrentLocationScope& operator=(const CurrentLocationScope&) = delete;

    Location& location() { return *Preferences::Locations.first(); }

private:
    QList<LocationRef> savedLocations;
    qint32 savedIndex;
};
