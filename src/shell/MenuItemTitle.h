#pragma once

#include <QString>

namespace MenuItemTitle {

// A menu item's text that shows the title as typed: Qt takes a single "&" as the marker
// of a shortcut letter ("AT&T" would show as "ATT"), a doubled one as the character.
QString Literal(const QString& title);

} // namespace MenuItemTitle
