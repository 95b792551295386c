#include "settings/NumberCleaning.h"

#include "platform/numbers/PhoneText.h"
#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"

#include <QRegularExpression>

namespace Globals {

namespace {
const QString kToneKeys = QStringLiteral("0123456789,+&!*#ABCD");
const QString kKeypadKeys = QStringLiteral("0123456789,+&!*#");
// Keypad digit of each letter A to Z.
const char kKeypad[] = "22233344455566677778889999";

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsToneKey(QChar c) { return kToneKeys.contains(c, Qt::CaseInsensitive); }

// An extension that an address book or a person wrote as a word ("519 596 2364 ext.453",
// "555-0100 Ext: 12", "(555) 0100 (ext. 12)") is dialled after a pause, as a "tel:" link's
// ";ext=" is. Read before letters become keypad digits, or "ext" would be dialled as 398.
// The word stands between digits, so a number spelt in letters ("1-800-FLOWERS") is left
// alone; around it may stand any blank (the no-break and thin spaces of word processors
// too), dashes and ".:(),". A word after the last digit with nothing after it is no part
// of the number and goes.
QString ExtensionsAsPauses(const QString& number)
{
    static const QRegularExpression written(
        QStringLiteral("(?<=[0-9])([\\s\\p{Z}\\p{Pd}\\x{2212}.:(),]*)(?:extension|extn|ext|x)"
                       "([\\s\\p{Z}\\p{Pd}\\x{2212}.:(),]*)(?=[0-9]|\\z)"),
        QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = written.globalMatch(number); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(number).mid(done, match.capturedStart() - done);
        done = match.capturedEnd();
        if (done == number.size())
            break;
        const QString before = match.captured(1);
        const QString after = match.captured(2);
        // A comma written beside the word is the pause already.
        const bool paused = before.contains(QLatin1Char(',')) || after.contains(QLatin1Char(','));
        result += paused ? before + after : before + QLatin1Char(',') + after;
    }
    result += QStringView(number).mid(done);
    return result;
}

// A word after the number's digits that no keypad spells, in another script ("שלוחה",
// "доб.", "内線") or, while letters are not dialled as keypad digits, in Latin ("Durchwahl",
// "poste", "interno"), says what follows, mostly an extension: its digits must not be run
// into the number, nor its letters A to D dialled as tone keys. The first such word ends
// the number; what follows it up to the next such word is dialled after a pause, as an
// extension written "ext" is, and the rest is left out. Words before the first digit are
// labels ("Tel.", "Büro") and stay as they were.
class ForeignWords {
public:
    ForeignWords(const QString& number, bool talkingNumbers)
        : m_number(number), m_talkingNumbers(talkingNumbers)
    {
    }

    QString Cut() const
    {
        qsizetype afterWord = 0;
        const qsizetype word = NextWord(0, &afterWord);
        if (word < 0)
            return m_number;
        QString result = m_number.left(word);
        qsizetype extensionEnd = NextWord(afterWord, nullptr);
        if (extensionEnd < 0)
            extensionEnd = m_number.size();
        const QStringView extension = QStringView(m_number).mid(afterWord, extensionEnd - afterWord);
        const qsizetype firstDigit = FirstDigit(extension);
        if (firstDigit < 0)
            return result;
        // A comma written beside the word is the pause already.
        const qsizetype lastDigit = LastDigit(result);
        const bool paused = QStringView(result).mid(lastDigit + 1).contains(QLatin1Char(','))
                            || extension.left(firstDigit).contains(QLatin1Char(','));
        if (!paused)
            result += QLatin1Char(',');
        return result += extension;
    }

private:
    static bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    static qsizetype FirstDigit(QStringView text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (IsDigit(text.at(i)))
                return i;
        }
        return -1;
    }

    static qsizetype LastDigit(QStringView text)
    {
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (IsDigit(text.at(i)))
                return i;
        }
        return -1;
    }

    char32_t CodePointAt(qsizetype i, qsizetype* next) const
    {
        const QChar c = m_number.at(i);
        if (c.isHighSurrogate() && i + 1 < m_number.size() && m_number.at(i + 1).isLowSurrogate()) {
            *next = i + 2;
            return QChar::surrogateToUcs4(c, m_number.at(i + 1));
        }
        *next = i + 1;
        return c.unicode();
    }

    bool IsKeypadLetter(char32_t c) const
    {
        if (QChar::script(c) != QChar::Script_Latin)
            return false;
        return m_talkingNumbers || (c < 0x80 && IsToneKey(QChar(c)));
    }

    // The start of the first word from `from` on that no keypad spells and that follows a
    // digit after `from`, with the index after it in *end; -1 when there is none.
    qsizetype NextWord(qsizetype from, qsizetype* end) const
    {
        bool seenDigit = false;
        for (qsizetype i = from; i < m_number.size();) {
            qsizetype next = i;
            const char32_t c = CodePointAt(i, &next);
            if (!QChar::isLetter(c)) {
                seenDigit = seenDigit || IsDigit(m_number.at(i));
                i = next;
                continue;
            }
            const qsizetype start = i;
            bool keypad = true;
            for (i = start; i < m_number.size();) {
                const char32_t w = CodePointAt(i, &next);
                if (!QChar::isLetter(w) && !QChar::isMark(w))
                    break;
                keypad = keypad && (QChar::isMark(w) || IsKeypadLetter(w));
                i = next;
            }
            if (seenDigit && !keypad) {
                if (end)
                    *end = i;
                return start;
            }
        }
        return -1;
    }

    const QString& m_number;
    bool m_talkingNumbers;
};

} // namespace

QString CleanNumber(const QString& text)
{
    return ExceptionHandler::Guarded("Globals.CleanNumber", [&] {
        QString result;
        if (text.isEmpty())
            return result;
        const bool talkingNumbers = Preferences::CurrentLocation().talkingNumbers;
        // A number with no digit, or with a numeral that is no digit, is refused whole:
        // its letters alone, or the number without that numeral, would reach somebody
        // else.
        if (PhoneText::RefusalOf(text) != PhoneText::Refusal::None)
            return result;
        const QString read = PhoneText::WithPauses(ExtensionsAsPauses(PhoneText::Read(text)));
        for (const QChar c : ForeignWords(read, talkingNumbers).Cut()) {
            if (!talkingNumbers) {
                if (IsToneKey(c))
                    result += c;
            } else if (kKeypadKeys.contains(c)) {
                result += c;
            } else if (IsAsciiLetter(c)) {
                result += Letter2Number(QString(c));
            }
        }
        return result;
    });
}

QString Letter2Number(const QString& letter)
{
    return ExceptionHandler::Guarded("Globals.Letter2Number", [&] {
        if (letter.size() != 1 || !IsAsciiLetter(letter.front()))
            return QString();
        const int index = letter.front().toUpper().unicode() - 'A';
        return QString(QLatin1Char(kKeypad[index]));
    });
}

QString DialCharacters(const QString& text)
{
    QString result;
    for (const QChar c : PhoneText::WithPauses(PhoneText::Read(text))) {
        if (IsToneKey(c))
            result += c;
    }
    return result;
}

} // namespace Globals
