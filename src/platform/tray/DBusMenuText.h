#pragma once

#include <QString>

// Menu item texts for the tray's D-Bus menu (dbusmenu), the route by which the status menu goes
// to a panel that shows it itself. The panel takes a single "_" as the mark of an access key,
// shown not at all, and "__" as one underscore: a name such as "la_viento" would show as
// "laviento".
namespace DBusMenuText {

// The label to send for an item whose text in a QMenu is menuText ("&&" for an ampersand, a
// single "&" before the access key), so that the panel shows what the QMenu shows: every
// underscore doubled, each "&&" one ampersand, and the first access-key "&" the panel's mark.
QString FromMenuText(const QString& menuText);

} // namespace DBusMenuText
