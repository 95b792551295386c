/*
 * Starts an item at Index 0 and hands its ownership to the bar, returning a plain pointer.
 */
#include "app/LocationMenu.h"

#include "shell/Menu.h"

LocationMenu::LocationMenu()
    : MenuItem(QStringLiteral("LocationMenu"), QStringLiteral("Default"), QString(), true)
{
    SetIndex(0);
}

MenuItem* LocationMenu::Install(Menu& bar) { return bar.AddArrayMember(std::make_unique<LocationMenu>()); }
