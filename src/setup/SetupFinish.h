#pragma once

#include "setup/SetupChoices.h"

class Location;

// Finish: the one place where the setup assistant changes settings. It writes the
// choices into the current location, brings the running program in line with them and
// saves all settings. Nothing is validated: what the pages hold is stored.
namespace SetupFinish {

// Writes into location the fields that the choices' route sets, and leaves the others.
// portName is the name of the chosen serial port, kept with its row: the port is found by
// it later wherever the system lists it.
void WriteLocation(const SetupChoices& choices, Location& location, const QString& portName);

// The whole finish on the current location: the fields, the call's port (the next call
// uses the port by the name the list showed, and a kept dialler on another port is let
// go), on a run from the menus
// the Phone Book window's hiding, the status menu and the update timer, then
// Preferences.Save.
void Run(const SetupChoices& choices);

} // namespace SetupFinish
