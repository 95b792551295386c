/*
 * Reads a "tel:" link in steps: the scheme, percent-decoding, optional slashes, then a split at
 * semicolons into the number and its parameters. The number keeps its visual separators, while the
 * extension is reduced to digits. An invalid number or extension rejects the whole link.
 */
#include "shell/TelURL.h"

#include <QStringList>
#include <QUrl>

namespace {

const QString Scheme = QStringLiteral("tel:");

bool IsVisualSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('(')
           || c == QLatin1Char(')') || c == QLatin1Char(' ');
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Local numbers may carry the keypad's "*" and "#" and the hexadecimal digits A to F.
bool IsLocalDigit(QChar c)
{
    const QChar upper = c.toUpper();
    return IsDigit(c) || c == QLatin1Char('*') || c == QLatin1Char('#')
           || (upper >= QLatin1Char('A') && upper <= QLatin1Char('F'));
}

// Only the given digits and visual separators, and at least one digit.
bool IsNumberText(QStringView text, bool (*isDigit)(QChar))
{
    // Separators alone are not a number: "()" fails, while "(0) 1" passes.
    bool anyDigit = false;
    for (const QChar c : text) {
        if (isDigit(c))
            anyDigit = true;
        else if (!IsVisualSeparator(c))
            return false;
    }
    return anyDigit;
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
    // Number "12-34" with extension "5" gives "12-34,5".
    return extension.isEmpty() ? number : number + QLatin1Char(',') + extension;
}

namespace TelURL {

std::optional<TelLink> Read(const QString& url)
{
    const QString trimmed = url.trimmed();
    if (!trimmed.startsWith(Scheme, Qt::CaseInsensitive))
        return std::nullopt;
    // Decoding comes before the checks, so "%2B" counts as a leading plus.
    QString rest = QUrl::fromPercentEncoding(trimmed.mid(Scheme.size()).toUtf8());
    if (rest.startsWith(QLatin1String("//")))
        rest = rest.mid(2);
    const QStringList parts = rest.split(QLatin1Char(';'));

    TelLink link;
    // split() returns at least one part even for empty text, so first() is valid; an empty number
    // is refused below.
    link.number = parts.first().trimmed();
    const bool global = link.number.startsWith(QLatin1Char('+'));
    // The plus is left out because IsDigit would refuse it. "12A" passes as a local number, but
    // "+12A" does not. The view points into link.number, which must not change while it is in use.
    const QStringView digits = global ? QStringView(link.number).mid(1) : QStringView(link.number);
    if (!IsNumberText(digits, global ? IsDigit : IsLocalDigit))
        return std::nullopt;

    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString parameter = parts.at(i).trimmed();
        const qsizetype equals = parameter.indexOf(QLatin1Char('='));
        // Without an equals sign the index is -1 and left() returns the whole text, so a bare
        // "ext" matches by name and needs the second test to be skipped.
        const QString name = parameter.left(equals).trimmed();
        if (name.compare(QLatin1String("ext"), Qt::CaseInsensitive) != 0 || equals < 0)
            continue;
        const QString extension = parameter.mid(equals + 1).trimmed();
        if (!IsNumberText(extension, IsDigit))
            return std::nullopt;
        // A later "ext" replaces an earlier one.
        link.extension = Digits(extension);
    }
    return link;
}

} // namespace TelURL
