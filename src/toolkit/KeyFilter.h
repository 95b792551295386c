#pragma once

#include <QString>

// The test that the key-filtered edit fields put every typed key to.
namespace KeyFilter {

// True when key is a control key (its first character below code 32: Backspace, Tab,
// Return, Enter, Escape, the arrow and paging keys) or when each of its characters is in
// characters, letter case ignored. Forward Delete (127) is no control key.
bool Accepts(const QString& characters, const QString& key);

} // namespace KeyFilter
