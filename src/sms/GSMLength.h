#pragma once

#include <QString>

// How much of an SMS a text takes, in GSM 7-bit units: one per character, two for each of
// the ten characters of the extension table (form feed, ^ { } \ [ ~ ] | and the euro sign).
// A character is what the user sees as one: a character outside the 16-bit range, such as
// an emoji, is one character although it takes two UTF-16 units of the string.
namespace GSMLength {

// The units one SMS holds.
constexpr qint32 SMSUnits = 160;

qint32 Of(const QString& text);

// The UTF-16 units of the character that begins at index: two for a surrogate pair, one
// for any other unit, a lone surrogate included.
qsizetype CharacterSize(const QString& text, qsizetype index);

// The number of characters of text.
qint32 Characters(const QString& text);

// The longest start of text that takes at most units; a character is never cut in half.
QString FittingStart(const QString& text, qint32 units);

} // namespace GSMLength
