#pragma once

#include "shell/MenuItem.h"

class Menu;

// A further item of the File menu's Location submenu: one more member of the control
// array "LocationMenu", titled "Default" until its location's name is set.
class LocationMenu : public MenuItem {
    Q_OBJECT
public:
    LocationMenu();

    // Makes a new member and installs it on the bar after the members present, with the
    // Index above the highest present.
    static MenuItem* Install(Menu& bar);
};
