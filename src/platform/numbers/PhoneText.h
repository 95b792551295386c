#pragma once

#include <QString>

// Telephone numbers as people and other programs write them: in the digits of any script
// (the full-width digits of East Asian input, Arabic-Indic digits, superscript and circled
// digits), with the full-width signs "＋", "＊" and "＃", with invisible characters (the
// marks that set the direction of bidirectional text, which may turn a number around on
// screen while its digits are dialled in their stored order, and zero-width spaces and
// joiners that web pages and word processors leave inside numbers), and with the pause
// letters of phones ("p", "w").
namespace PhoneText {

// The bidirectional formatting characters: the marks U+200E, U+200F and U+061C, the
// embeddings and overrides U+202A to U+202E and the isolates U+2066 to U+2069.
bool IsDirectionMark(char32_t c);

// The value 0 to 9 of a decimal digit of any script (Unicode category Nd), or of a numeral
// whose compatibility form (NFKC) is one such digit: superscript, subscript and circled
// digits. Otherwise -1.
int DigitValue(char32_t c);

// A numeral that is no digit to dial (a Roman numeral, a fraction, a circled number above
// 9): a number that holds one is refused whole, since dropping it would dial a shorter
// number.
bool IsOtherNumeral(char32_t c);

// The text without its direction marks, so that it shows in the order it is dialled.
QString WithoutDirectionMarks(const QString& text);

// The text with each digit of any script (DigitValue) as its ASCII digit and the
// full-width "＋", "＊" and "＃" as "+", "*" and "#"; every other character stays as it is.
QString WithAsciiDigits(const QString& text);

// A number as the program reads it: without invisible format characters (direction
// marks, zero-width spaces and joiners, soft hyphens: Unicode category Cf), in ASCII
// digits.
QString Read(const QString& text);

// Phones write a pause as "p" and a wait as "w"; a modem has no wait for the user, so both
// become the pause ",". Only the letters right after a digit of any script (or after
// another such letter) are such, and only when no other letter follows them: a number
// spelt in letters ("1-800-FLOWERS", "1-800-2WAY") keeps its letters.
QString WithPauses(QString number);

// Why a text is no number to dial: it holds a numeral that is no digit (OtherNumeral), or
// no digit 0 to 9 once read (NoDigit), whatever else it holds.
enum class Refusal { None, NoDigit, OtherNumeral };
Refusal RefusalOf(const QString& text);

// A number wrapped for display, so that it shows from left to right in the order it is
// dialled, within any surrounding text and whatever the layout direction: an isolate that
// overrides the direction of its characters; the empty text stays empty. Only for showing;
// never read it back.
QString ShownLeftToRight(const QString& number);

} // namespace PhoneText
