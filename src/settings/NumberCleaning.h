#pragma once

#include <QString>

// The first step of every dial road: a number reduced to what a telephone can dial.
namespace Globals {

// Reads the number as written (PhoneText::Read): invisible characters such as direction
// marks and zero-width spaces are dropped, digits of every script (superscript and circled
// digits too) and the full-width "＋", "＊" and "＃" count as their ASCII forms. A text
// with no digit, or with a numeral that is no digit ("½", "Ⅳ"), gives the empty text:
// there is nothing to dial. An extension written as a word ("ext", "ext.", "extn",
// "extension" or a lone "x", in any case, with any blanks, dashes or ".:()," around it)
// between the number's digits and the extension's digits becomes the pause ","; such a
// word after the last digit is dropped. The pause letters "p" and "w" next to a digit
// become "," (PhoneText::WithPauses). A word after a digit that no keypad spells (one in
// another script than Latin, "שלוחה", "доб.", "内線", or a Latin one while talkingNumbers is
// off, "Durchwahl", "poste", other than tone keys alone) ends the number: what follows it
// up to the next such word is dialled after the pause "," as an extension, and the rest is
// left out. Then keeps digits, ",+&!*#" and, as tone keys, the
// letters A to D (in either case, as written). When the current location has
// talkingNumbers on, every letter A to Z becomes its keypad digit instead, A to D too. An
// empty text stays empty without reading any location.
QString CleanNumber(const QString& text);

// The keypad digit "2" to "9" of one letter A to Z in either case (ITU-T E.161), or the
// empty text for anything else.
QString Letter2Number(const QString& letter);

// The dial characters of a text that is not a number but goes into dial strings (a prefix
// of the dial rules): read as numbers are (digits of every script as ASCII digits, the
// pause letters as ","), then only ",+&!*#0123456789" and the tone keys A to D in either
// case. Reads no location.
QString DialCharacters(const QString& text);

} // namespace Globals
