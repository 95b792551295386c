#pragma once

#include <QString>

// Area codes are stored without the national prefix, so a key that would begin an area
// code with the prefix's first character is refused.
namespace SetupAreaCodeRule {

// True when key, typed into the area-code text at cursor, equals the first character of
// nationalPrefix (letter case ignored) and stands at the start of the text or after a
// blank. An empty prefix refuses nothing.
bool Refuses(const QString& key, const QString& text, qsizetype cursor, const QString& nationalPrefix);

} // namespace SetupAreaCodeRule
