#pragma once

#include <QString>

// The first step of every dial road: a number reduced to what a telephone can dial.
namespace Globals {

// Reads the number as written: the direction marks of bidirectional text are dropped,
// decimal digits of every script and the full-width "＋", "＊" and "＃" count as their
// ASCII forms, and an extension written as a word ("ext", "ext.", "extn", "extension" or
// a lone "x", in any case, with or without blanks, dots or a comma around it) between the
// number's digits and the extension's digits becomes the pause ",". Then keeps digits,
// ",+&!*#" and, as tone keys, the letters A to D (in either case, as written). When the
// current location has talkingNumbers on, every letter A to Z becomes its keypad digit
// instead, A to D too. An empty text stays empty without reading any location.
QString CleanNumber(const QString& text);

// The keypad digit "2" to "9" of one letter A to Z in either case (ITU-T E.161), or the
// empty text for anything else.
QString Letter2Number(const QString& letter);

// The dial characters of a text that is not a number but goes into dial strings (a prefix
// of the dial rules): digits of every script as ASCII digits, then only ",+&!*#0123456789"
// and the tone keys A to D in either case. Reads no location.
QString DialCharacters(const QString& text);

} // namespace Globals
