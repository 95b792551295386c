#pragma once

#include <QString>

// The first step of every dial road: a number reduced to what a telephone can dial.
namespace Globals {

// Keeps digits, ",+&!*#" and, as tone keys, the letters A to D (in either case, as
// written). When the current location has talkingNumbers on, every letter A to Z becomes
// its keypad digit instead. An empty text stays empty without reading any location.
QString CleanNumber(const QString& text);

// The keypad digit "2" to "9" of one letter A to Z in either case (ITU-T E.161), or the
// empty text for anything else.
QString Letter2Number(const QString& letter);

} // namespace Globals
