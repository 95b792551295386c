#pragma once

#include <QString>

// How much of an SMS a text takes, in GSM 7-bit units: one per character, two for each of
// the ten characters of the extension table (form feed, ^ { } \ [ ~ ] | and the euro sign).
namespace GSMLength {

// The units one SMS holds.
constexpr qint32 SMSUnits = 160;

qint32 Of(const QString& text);

// The longest start of text that takes at most units.
QString FittingStart(const QString& text, qint32 units);

} // namespace GSMLength
