#include "settings/NumberCleaning.h"

#include "platform/PhoneText.h"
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
        for (const QChar c : PhoneText::WithPauses(ExtensionsAsPauses(PhoneText::Read(text)))) {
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
