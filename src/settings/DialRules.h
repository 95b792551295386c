#pragma once

#include <QString>

// The dial-string rules of a location: whether a cleaned number is international,
// national or local from there, how its front part is rewritten, and which extra strings
// are dialled around it.
namespace Globals {

// The dial string of number under the rules of Preferences.Locations(locationIndex).
// An empty number gives the empty text without reading any location; an index outside
// the list raises "Out of bounds".
QString ParsePrefix(const QString& number, qint32 locationIndex);

// The dial road of a stored or received number: cleaned, then, unless noDialRules, rewritten
// under the current location's rules.
QString DialStringOf(const QString& number, bool noDialRules = false);

} // namespace Globals
