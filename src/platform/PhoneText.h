#pragma once

#include <QString>

// Telephone numbers as people and other programs write them: in the digits of any script
// (the full-width digits of East Asian input, Arabic-Indic digits), with the full-width
// signs "＋", "＊" and "＃", and with the invisible characters that set the direction of
// bidirectional text, which may turn a number around on screen while its digits are
// dialled in their stored order.
namespace PhoneText {

// The bidirectional formatting characters: the marks U+200E, U+200F and U+061C, the
// embeddings and overrides U+202A to U+202E and the isolates U+2066 to U+2069.
bool IsDirectionMark(char32_t c);

// The value 0 to 9 of a decimal digit of any script (Unicode category Nd), or -1.
int DigitValue(char32_t c);

// The text without its direction marks, so that it shows in the order it is dialled.
QString WithoutDirectionMarks(const QString& text);

// The text with each decimal digit of any script as its ASCII digit and the full-width
// "＋", "＊" and "＃" as "+", "*" and "#"; every other character stays as it is.
QString WithAsciiDigits(const QString& text);

// A number as the program reads it: without direction marks, in ASCII digits.
QString Read(const QString& text);

// A number wrapped for display, so that it shows from left to right in the order it is
// dialled, within any surrounding text and whatever the layout direction: an isolate that
// overrides the direction of its characters; the empty text stays empty. Only for showing;
// never read it back.
QString ShownLeftToRight(const QString& number);

} // namespace PhoneText
