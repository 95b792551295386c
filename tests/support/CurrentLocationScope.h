#pragma once

#include "settings/Preferences.h"

#include <QStringList>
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

// Puts a list of locations with the given names in place while it lives, the one at index
// current (the first unless said) the current one, and the previous list back afterwards.
class LocationsScope {
public:
    explicit LocationsScope(const QStringList& names, qint32 current = 0)
        : savedLocations(Preferences::Locations), savedIndex(Preferences::cl)
    {
        Preferences::Locations.clear();
        for (const QString& name : names) {
            auto location = std::make_shared<Location>();
            location->LocationName = name;
            Preferences::Locations.append(location);
        }
        Preferences::cl = current;
    }
    ~LocationsScope()
    {
        Preferences::Locations = savedLocations;
        Preferences::cl = savedIndex;
    }
    LocationsScope(const LocationsScope&) = delete;
    LocationsScope& operator=(const LocationsScope&) = delete;

    static QStringList Names()
    {
        QStringList names;
        for (const LocationRef& location : std::as_const(Preferences::Locations))
            names << location->LocationName;
        return names;
    }

private:
    QList<LocationRef> savedLocations;
    qint32 savedIndex;
};
