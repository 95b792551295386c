#pragma once

#include <QKeySequence>
#include <QString>

// The menu bar writes keyboard shortcuts as "Cmd+W", "Cmd+," or "Cmd+OPTION G": modifiers
// and the key, separated by "+" or blanks, in any letter case. On this platform Command is
// Ctrl, Option is Alt and Control is Meta.
namespace MenuShortcut {

// The key sequence of a shortcut; empty for an empty or unreadable one.
QKeySequence ToKeySequence(const QString& shortcut);

} // namespace MenuShortcut
