#pragma once

#include <QString>

namespace MenuItemTitle {

// A menu item's text that shows the title as typed: Qt takes a single "&" as the marker
// of a shortcut letter ("AT&T" would show as "ATT"), a doubled one as the character.
QString Literal(const QString& title);

// The longest title, in characters, that a status menu shows whole. A menu lays its items
// out in columns as wide as its widest item, so one long contact or company name would
// otherwise make every column of a long submenu as wide as the screen.
constexpr qsizetype kMaxShownLength = 60;

// The title as a status menu shows it: a longer title keeps its start and its end around
// "…" in its middle, kMaxShownLength characters in all; a shorter one is unchanged.
QString Shortened(const QString& title);
inline bool IsShortened(const QString& title) { return title.size() > kMaxShownLength; }

// A tool tip that shows text as typed: Qt would take text that looks like markup as rich
// text.
QString PlainToolTip(const QString& text);

} // namespace MenuItemTitle
