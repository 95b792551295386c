/*
 * Turns telephone numbers into a plain ASCII form for reading and wraps them for display. Read
 * first drops the direction marks, then maps digits and full-width signs, walking the text by code
 * point because some scripts have their digits beyond the 16-bit range. ShownLeftToRight goes the
 * other way and adds direction characters, which Read would strip again.
 */
#include "platform/PhoneText.h"

#include <QChar>

namespace PhoneText {

namespace {

constexpr char16_t LeftToRightIsolate = 0x2066;
constexpr char16_t PopDirectionalIsolate = 0x2069;
constexpr char16_t LeftToRightOverride = 0x202D;
constexpr char16_t PopDirectionalFormatting = 0x202C;

// Calls each(code point) for every character of text, a pair of surrogates being one.
template <typename Each>
void ForEachCodePoint(const QString& text, Each each)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate without its partner falls to the other branch and is passed on as it stands,
        // so no text is lost.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            each(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            each(char32_t(c.unicode()));
        }
    }
}

void Append(QString& text, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(char16_t(c));
    }
}

// The ASCII form of a digit of any script or of a full-width keypad sign, or 0.
char AsciiOf(char32_t c)
{
    switch (c) {
    case U'\uFF0B': return '+';
    case U'\uFF0A': return '*';
    case U'\uFF03': return '#';
    default: break;
    }
    const int digit = DigitValue(c);
    // Zero can mean "no ASCII form" because a digit zero gives the character '0', code 48. For
    // example, U+0663 has the value 3 and gives '3'.
    return digit < 0 ? 0 : char('0' + digit);
}

} // namespace

bool IsDirectionMark(char32_t c)
{
    return c == U'\u200E' || c == U'\u200F' || c == U'\u061C' || (c >= U'\u202A' && c <= U'\u202E')
           || (c >= U'\u2066' && c <= U'\u2069');
}

int DigitValue(char32_t c)
{
    // The category test keeps out characters such as superscript two, which is a number but not a
    // decimal digit.
    if (QChar::category(c) != QChar::Number_DecimalDigit)
        return -1;
    return QChar::digitValue(c);
}

QString WithoutDirectionMarks(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        // Testing single 16-bit units is enough: the marks all lie below the surrogate range, so
        // half of a pair never matches.
        if (!IsDirectionMark(c.unicode()))
            kept += c;
    }
    return kept;
}

QString WithAsciiDigits(const QString& text)
{
    QString result;
    result.reserve(text.size());
    ForEachCodePoint(text, [&result](char32_t c) {
        if (const char ascii = AsciiOf(c))
            result += QLatin1Char(ascii);
        else
            Append(result, c);
    });
    return result;
}

QString Read(const QString& text) { return WithAsciiDigits(WithoutDirectionMarks(text)); }

QString ShownLeftToRight(const QString& number)
{
    if (number.isEmpty())
        return number;
    // The closing characters mirror the opening ones: the override ends inside the isolate.
    return QChar(LeftToRightIsolate) + (QChar(LeftToRightOverride) + number)
           + QChar(PopDirectionalFormatting) + QChar(PopDirectionalIsolate);
}

} // namespace PhoneText
