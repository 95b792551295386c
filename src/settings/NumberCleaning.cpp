#include "settings/NumberCleaning.h"

#include "settings/Preferences.h"
#include "shell/ExceptionHandler.h"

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
} // namespace

QString CleanNumber(const QString& text)
{
    return ExceptionHandler::Guarded("Globals.CleanNumber", [&] {
        QString result;
        if (text.isEmpty())
            return result;
        const bool talkingNumbers = Preferences::CurrentLocation().talkingNumbers;
        for (const QChar c : text) {
            if (!talkingNumbers) {
                if (kToneKeys.contains(c, Qt::CaseInsensitive))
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

} // namespace Globals
