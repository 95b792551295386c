#pragma once

#include <QString>

// Menu item texts for the tray's D-Bus menu (dbusmenu), the route by which Qt hands the
// status menu to the desktop's panel where a StatusNotifier host runs. Qt sends an item's
// text with its first "&" (unless it is the last character) turned into "_" and everything
// else as it is, and the panel takes a single "_" as the mark of an access key, shown not
// at all, and "__" as one underscore. A name such as "la_viento" would show as "laviento".
namespace DBusMenuText {

// The text to give Qt's tray for an item whose text in a QMenu is menuText ("&&" for an
// ampersand, a single "&" before the access key), so that the panel shows what the QMenu
// shows: every underscore doubled, and the first ampersand, where there is one, doubled
// for Qt to turn into the access-key mark before it (which keeps the ampersand shown).
QString FromMenuText(const QString& menuText);

} // namespace DBusMenuText
