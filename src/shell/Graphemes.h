#pragma once

#include <QString>

// Text by the characters a reader sees, not by the UTF-16 units it is stored in.
namespace Graphemes {

// The first character of text: a letter with its combining marks, an emoji with its
// modifiers and joined parts, never half of a surrogate pair. Empty for empty text.
QString First(const QString& text);

} // namespace Graphemes
