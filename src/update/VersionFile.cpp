/*
 * Extracts one product's update entry in one language from the version file and compares its
 * numbers with the program's. Parse narrows the search from the product section to the language
 * section to the six elements, which ElementValue cuts out and ReadNumber converts where a number
 * is needed. Tags are found by plain text search, so an opening tag with attributes does not match
 * and character entities stay as written. The functions keep no state between calls.
 */
#include "update/VersionFile.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace VersionFile {

namespace {

QString OpeningTag(const QString& name) { return QLatin1Char('<') + name.toLower() + QLatin1Char('>'); }
QString ClosingTag(const QString& name) { return QStringLiteral("</") + name.toLower() + QLatin1Char('>'); }

// The value of one element: between its first opening tag after `from` and its first
// closing tag after `from`, both before `limit`. Nothing when either tag is missing or
// lies beyond the limit, or when the closing tag comes first.
std::optional<QString> ElementValue(const QString& content, const QString& name, qsizetype from,
                                    qsizetype limit)
{
    const QString open = OpeningTag(name);
    const qsizetype start = content.indexOf(open, from, Qt::CaseInsensitive);
    const qsizetype end = content.indexOf(ClosingTag(name), from, Qt::CaseInsensitive);
    if (start < 0 || end < 0 || start > limit || end > limit)
        return std::nullopt;
    const qsizetype valueStart = start + open.size();
    // Equal positions mean an empty element: "<titletext></titletext>" yields an empty string,
    // which still counts as present.
    if (end < valueStart)
        return std::nullopt;
    QString value = content.mid(valueStart, end - valueStart);
    // Tabs go from the whole value, also from its middle; blanks and line breaks stay.
    value.remove(QLatin1Char('\t'));
    return value;
}

} // namespace

std::optional<Entry> Parse(const QString& content, const QString& productTag,
                           const QString& localization)
{
    const QString productOpen = OpeningTag(productTag);
    const qsizetype productStart = content.indexOf(productOpen, 0, Qt::CaseInsensitive);
    const qsizetype productEnd = content.indexOf(ClosingTag(productTag), 0, Qt::CaseInsensitive);
    if (productStart < 0 || productEnd < 0)
        return std::nullopt;

    const QString languageOpen = OpeningTag(localization);
    const qsizetype afterProduct = productStart + productOpen.size();
    const qsizetype languageStart = content.indexOf(languageOpen, afterProduct, Qt::CaseInsensitive);
    const qsizetype languageEnd =
        content.indexOf(ClosingTag(localization), afterProduct, Qt::CaseInsensitive);
    // Both language tags must lie before the product's closing tag. This also rejects a closing
    // product tag that precedes the opening one, since languageStart is past the opening one.
    if (languageStart < 0 || languageEnd < 0 || productEnd < languageStart || productEnd < languageEnd)
        return std::nullopt;

    const qsizetype afterLanguage = languageStart + languageOpen.size();
    // The limit keeps a neighbour's text out: if this language lacks "titletext", the search finds
    // the next language's, past languageEnd, and yields nothing.
    const auto value = [&](const char* name) {
        return ElementValue(content, QLatin1String(name), afterLanguage, languageEnd);
    };
    const auto version = value("lastversion");
    const auto stage = value("laststage");
    const auto nonRelease = value("lastnrelease");
    const auto url = value("downloadurl");
    const auto title = value("titletext");
    const auto info = value("infotext");
    if (!version || !stage || !nonRelease || !url || !title || !info)
        return std::nullopt;
    return Entry{ReadNumber(*version), ReadNumber(*stage), ReadNumber(*nonRelease), *url, *title, *info};
}

qint32 ReadNumber(const QString& text)
{
    // Reading stops at the first character that is no digit: "2.3.1" gives 2, " -7b" gives -7 and
    // "abc" gives 0.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // One more than the largest qint32, 2147483648, so that the smallest value, -2147483648, can
    // still be reached with a minus sign.
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 magnitude = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        magnitude = std::min(limit, magnitude * 10 + (text.at(i).unicode() - '0'));
    const qint64 number = negative ? -magnitude : magnitude;
    return qint32(std::clamp<qint64>(number, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

bool IsNewer(qint32 productVersion, qint32 productStage, qint32 productNonRelease,
             const Entry& update)
{
    // The tuples compare left to right, so a later number counts only when those before it are
    // equal: (231, 3, 0) is older than (231, 3, 1), but (232, 0, 0) is not. Equal numbers are not
    // newer.
    return std::tie(productVersion, productStage, productNonRelease)
        < std::tie(update.version, update.stage, update.nonRelease);
}

} // namespace VersionFile
