#pragma once

#include "settings/Preferences.h"

// Stores the Phone Book window as the window tests start from: a known place and size on
// screen, all contacts shown, the list and the details split at a known height, and the
// window closed when the program last quit.
inline void StorePhoneBookWindowPlace()
{
    Preferences::mainTop = 110;
    Preferences::mainLeft = 10;
    Preferences::mainWidth = 600;
    Preferences::mainHeight = 300;
    Preferences::currentGroup = 1;
    Preferences::splitPosition = 140;
    Preferences::mainWDOpen = false;
}
