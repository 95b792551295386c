/*
 * Reads phone numbers written in any script and prepares them for display. DigitValue decides what
 * counts as a digit, and the conversion to ASCII, the pause letters and the refusal test all rest
 * on it. Read drops invisible characters and then hands the rest to WithAsciiDigits, while
 * ShownLeftToRight goes the other way and adds direction controls, which Read takes out again. The
 * functions keep no state between calls.
 */
#include "platform/numbers/PhoneText.h"

#include <QChar>

namespace PhoneText {

namespace {

constexpr char16_t LeftToRightIsolate = 0x2066;
constexpr char16_t RightToLeftIsolate = 0x2067;
constexpr char16_t PopDirectionalIsolate = 0x2069;
constexpr char16_t LeftToRightOverride = 0x202D;
constexpr char16_t PopDirectionalFormatting = 0x202C;

// Calls each(code point) for every character of text, a pair of surrogates being one.
template <typename Each>
void ForEachCodePoint(const QString& text, Each each)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate without its partner falls to the other branch and is passed on as its own
        // value, so no input is skipped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            each(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            each(char32_t(c.unicode()));
        }
    }
}

// The reverse of ForEachCodePoint: a code point above U+FFFF is written as two units, anything
// else, a lone surrogate included, as one.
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
    // The digit zero gives '0', which is 48, so it stays distinct from the 0 that means no ASCII
    // form.
    return digit < 0 ? 0 : char('0' + digit);
}

bool IsPauseLetter(QChar c)
{
    return c == u'p' || c == u'P' || c == u'w' || c == u'W';
}

} // namespace

bool IsDirectionMark(char32_t c)
{
    return c == U'\u200E' || c == U'\u200F' || c == U'\u061C' || (c >= U'\u202A' && c <= U'\u202E')
           || (c >= U'\u2066' && c <= U'\u2069');
}

// Gives 0 to 9, or -1 for whatever is not a single digit. Decimal digits of any script are read
// directly; other numerals must first be brought to their compatibility form.
int DigitValue(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Number_DecimalDigit)
        return QChar::digitValue(c);
    if (category != QChar::Number_Other)
        return -1;
    // "²", "₂" and "②" are the digit 2 in another form; "½" and "⑩" are not one digit.
    const QString compatible = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC);
    // "②" normalizes to "2" and passes; "⑩" becomes "10", two characters, and is refused.
    if (compatible.size() != 1 || compatible.front().category() != QChar::Number_DecimalDigit)
        return -1;
    return compatible.front().digitValue();
}

// Numerals that cannot be dialled as one digit, such as "Ⅳ", "½" or "⑩". "²" is not among them,
// because DigitValue reads it as 2.
bool IsOtherNumeral(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return (category == QChar::Number_Letter || category == QChar::Number_Other) && DigitValue(c) < 0;
}

QString WithoutDirectionMarks(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        // Going unit by unit is enough here: the marks all lie below U+10000 and none is a
        // surrogate, so pairs pass through whole.
        if (!IsDirectionMark(c.unicode()))
            kept += c;
    }
    return kept;
}

QString WithAsciiDigits(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // "＋４９" becomes "+49". A digit stored as a surrogate pair shrinks to one unit, so positions in
    // the result may differ from those in text.
    ForEachCodePoint(text, [&result](char32_t c) {
        if (const char ascii = AsciiOf(c))
            result += QLatin1Char(ascii);
        else
            Append(result, c);
    });
    return result;
}

QString Read(const QString& text)
{
    QString visible;
    visible.reserve(text.size());
    ForEachCodePoint(text, [&visible](char32_t c) {
        // The format category also covers characters such as the soft hyphen and the zero-width
        // space, which pasted numbers can carry unseen.
        if (!IsDirectionMark(c) && QChar::category(c) != QChar::Other_Format)
            Append(visible, c);
    });
    return WithAsciiDigits(visible);
}

// Turns pause letters that directly follow a digit into commas, one for each letter: "555p12"
// becomes "555,12" and "555ww12" becomes "555,,12".
QString WithPauses(QString number)
{
    bool afterDigit = false;
    for (qsizetype i = 0; i < number.size();) {
        if (afterDigit && IsPauseLetter(number.at(i))) {
            qsizetype end = i;
            while (end < number.size() && IsPauseLetter(number.at(end)))
                ++end;
            // A letter after the run means a word: "5pm" stays as it is. The replacement has the
            // run's own length, so end still points behind it.
            if (end == number.size() || !number.at(end).isLetter())
                number.replace(i, end - i, QString(end - i, u','));
            // A comma or a kept letter is no digit, so a pause needs a new digit before it.
            afterDigit = false;
            i = end;
            continue;
        }
        const QChar c = number.at(i);
        const bool pair =
            c.isHighSurrogate() && i + 1 < number.size() && number.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, number.at(i + 1)) : c.unicode();
        // Any other character clears this, a blank too: in "5 p" the letter is left alone.
        afterDigit = DigitValue(code) >= 0;
        i += pair ? 2 : 1;
    }
    return number;
}

Refusal RefusalOf(const QString& text)
{
    bool digit = false;
    bool otherNumeral = false;
    ForEachCodePoint(text, [&](char32_t c) {
        if (DigitValue(c) >= 0)
            digit = true;
        else if (IsOtherNumeral(c))
            otherNumeral = true;
    });
    // Takes precedence over digits: "12½" is refused for its "½", though it has digits. Empty text
    // ends as NoDigit.
    if (otherNumeral)
        return Refusal::OtherNumeral;
    return digit ? Refusal::None : Refusal::NoDigit;
}

QString ShownLeftToRight(const QString& number)
{
    if (number.isEmpty())
        return number;
    // The override would turn a word of a right-to-left script around ("שלוחה" after the
    // digits of an extension): each such word, with the blanks between its words, keeps its
    // own direction in an isolate of its own.
    const auto rightToLeftAt = [&number](qsizetype i) {
        const QChar c = number.at(i);
        const char32_t code = c.isHighSurrogate() && i + 1 < number.size() && number.at(i + 1).isLowSurrogate()
                                  ? QChar::surrogateToUcs4(c, number.at(i + 1))
                                  : c.unicode();
        const QChar::Direction direction = QChar::direction(code);
        return direction == QChar::DirR || direction == QChar::DirAL;
    };
    // A run of right-to-left words ends at a left-to-right letter or a digit; blanks and
    // punctuation do not end it.
    const auto endsWords = [&number](qsizetype i) {
        const QChar::Direction direction = number.at(i).direction();
        return direction == QChar::DirL || direction == QChar::DirEN || direction == QChar::DirAN;
    };
    QString shown;
    shown += QChar(LeftToRightIsolate);
    shown += QChar(LeftToRightOverride);
    for (qsizetype i = 0; i < number.size();) {
        if (!rightToLeftAt(i)) {
            shown += number.at(i++);
            continue;
        }
        // last marks the final right-to-left character and end runs ahead of it. In "12 אב גד 34"
        // the run starts at 3, end stops at 9 and last is 7, so the blank at 8 stays outside the
        // isolate.
        qsizetype last = i;
        qsizetype end = i;
        for (; end < number.size() && !endsWords(end); ++end) {
            if (rightToLeftAt(end))
                last = end;
        }
        // Takes in the second half of a pair, which the closing mark would otherwise split.
        if (number.at(last).isHighSurrogate() && last + 1 < number.size())
            ++last;
        // An isolate shields its text from the override around it, so the word reads in its own
        // direction.
        shown += QChar(RightToLeftIsolate);
        shown += QStringView(number).mid(i, last + 1 - i);
        shown += QChar(PopDirectionalIsolate);
        i = last + 1;
    }
    // Closed in the reverse order of opening: the override first, then the isolate, so text placed
    // after the number is unaffected.
    return shown + QChar(PopDirectionalFormatting) + QChar(PopDirectionalIsolate);
}

} // namespace PhoneText
