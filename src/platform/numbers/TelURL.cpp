#include "platform/numbers/TelURL.h"

#include "platform/numbers/PhoneText.h"

#include <QStringList>
#include <QUrl>

namespace {

const QString Scheme = QStringLiteral("tel:");

// RFC 3966 allows "-", ".", "(" and ")"; the numbers of web pages also carry blanks of any
// width (no-break spaces among them) and dashes of any kind (non-breaking hyphens, the
// minus sign, the full-width hyphen of East Asian input), as the other roads read them.
bool IsVisualSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('(') || c == QLatin1Char(')')
           || c == u'\uFF0E' || c == u'\uFF08' || c == u'\uFF09' || c == u'\u2212' || c.isSpace()
           || c.category() == QChar::Punctuation_Dash;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Local numbers may carry the keypad's "*" and "#". RFC 3966 lets them hold the
// hexadecimal digits A to F as well, but a keypad has no such keys: read as keypad letters
// or as tone keys, "555-DEAF" would dial another number than the one meant, so such a
// number is refused.
bool IsLocalDigit(QChar c)
{
    return IsDigit(c) || c == QLatin1Char('*') || c == QLatin1Char('#');
}

// Only the given digits and visual separators, and at least one digit.
bool IsNumberText(QStringView text, bool (*isDigit)(QChar))
{
    bool anyDigit = false;
    for (const QChar c : text) {
        if (isDigit(c))
            anyDigit = true;
        else if (!IsVisualSeparator(c))
            return false;
    }
    return anyDigit;
}

bool IsGlobalNumber(const QString& text)
{
    return text.startsWith(QLatin1Char('+')) && IsNumberText(QStringView(text).mid(1), IsDigit);
}

// Digits of every script count as digits, and invisible characters (direction marks,
// which would show the number in another order than it is dialled, and zero-width
// spaces) are no part of it.
QString Decoded(const QString& text)
{
    return PhoneText::Read(QUrl::fromPercentEncoding(text.toUtf8()));
}

QString Digits(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (!IsVisualSeparator(c))
            digits += c;
    }
    return digits;
}

} // namespace

QString TelLink::DialText() const
{
    return extension.isEmpty() ? number : number + QLatin1Char(',') + extension;
}

namespace TelURL {

std::optional<TelLink> Read(const QString& url)
{
    const QString trimmed = PhoneText::WithoutDirectionMarks(url).trimmed();
    if (!trimmed.startsWith(Scheme, Qt::CaseInsensitive))
        return std::nullopt;
    QString rest = trimmed.mid(Scheme.size());
    // GLib, with gvfs, hands "tel:+1-201" over as "tel:///+1-201" (an empty authority) and
    // "tel://+1-201" as "tel://+1-201/" (an empty path): the same link.
    if (rest.startsWith(QLatin1String("///"))) {
        rest = rest.mid(3);
    } else if (rest.startsWith(QLatin1String("//"))) {
        rest = rest.mid(2);
        if (rest.endsWith(QLatin1Char('/')))
            rest.chop(1);
    }
    // Split before decoding: an escaped ";" or "=" belongs to the text it stands in.
    const QStringList parts = rest.split(QLatin1Char(';'));

    TelLink link;
    link.number = Decoded(parts.first()).trimmed();
    const bool global = link.number.startsWith(QLatin1Char('+'));
    const QStringView digits = global ? QStringView(link.number).mid(1) : QStringView(link.number);
    if (!IsNumberText(digits, global ? IsDigit : IsLocalDigit))
        return std::nullopt;

    QString context;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype equals = parts.at(i).indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = Decoded(parts.at(i).left(equals)).trimmed();
        const QString value = Decoded(parts.at(i).mid(equals + 1)).trimmed();
        if (name.compare(QLatin1String("phone-context"), Qt::CaseInsensitive) == 0) {
            context = value;
        } else if (name.compare(QLatin1String("ext"), Qt::CaseInsensitive) == 0) {
            // An empty extension, as forms write one, is none.
            if (!value.isEmpty() && !IsNumberText(value, IsDigit))
                return std::nullopt;
            link.extension = Digits(value);
        }
    }
    // A local number under a global context is that number dialled from anywhere: the
    // context's digits, then its own. Keypad keys and letters have no place in a global
    // number, and a domain name gives no digits, so those numbers stay local.
    if (!global && IsGlobalNumber(context) && IsNumberText(digits, IsDigit))
        link.number = QLatin1Char('+') + Digits(context.mid(1)) + Digits(link.number);
    return link;
}

} // namespace TelURL
