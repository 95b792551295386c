#pragma once

#include <QString>

class QKeyEvent;

// The test that the key-filtered edit fields put every typed key to.
namespace KeyFilter {

// True when key is a control key (its first character below code 32: Backspace, Tab,
// Return, Enter, Escape, the arrow and paging keys) or when each of its characters is in
// characters, letter case ignored. Forward Delete (127) is no control key.
bool Accepts(const QString& characters, const QString& key);

// True for a chord with Ctrl or Meta that types nothing into a field: a shortcut or a move,
// which no filter holds up. Ctrl alone or with Shift never types; any other chord (Meta, or
// Ctrl with Alt as some layouts type their third level) types whatever printable text it
// carries, and that text is filtered like a plain key.
bool IsCommandChord(const QKeyEvent& event);

} // namespace KeyFilter
