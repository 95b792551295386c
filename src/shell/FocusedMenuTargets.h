#pragma once

#include <QList>

class MenuHandlers;

// The menu bar's target lookup on this platform: the handlers of the focused control and
// of the widgets around it up to the frontmost window, innermost first. A focused text
// control answers Undo, Cut, Copy, Paste and Clear by itself.
namespace FocusedMenuTargets {

QList<const MenuHandlers*> Find();

} // namespace FocusedMenuTargets
