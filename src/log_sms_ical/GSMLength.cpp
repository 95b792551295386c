/*
 * Counts by UTF-16 code unit, so "a{b" takes 4 units and a character stored as a surrogate pair
 * takes 2.
 */
#include "log_sms_ical/GSMLength.h"

namespace GSMLength {

namespace {

qint32 UnitsOf(QChar c)
{
    switch (c.unicode()) {
    case 12:
    case u'^':
    case u'{':
    case u'}':
    case u'\\':
    case u'[':
    case u'~':
    case u']':
    case u'|':
    case 0x20AC:
        return 2;
    default:
        return 1;
    }
}

} // namespace

qint32 Of(const QString& text)
{
    qint32 length = 0;
    for (const QChar c : text)
        length += UnitsOf(c);
    return length;
}

QString FittingStart(const QString& text, qint32 units)
{
    qint32 used = 0;
    qsizetype end = 0;
    // Stops before the first character that would exceed units: "ab{" with 3 units gives "ab",
    // since the brace would bring the count to 4.
    while (end < text.size() && used + UnitsOf(text.at(end)) <= units) {
        used += UnitsOf(text.at(end));
        ++end;
    }
    // A character outside the 16-bit range is never cut in half.
    if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

} // namespace GSMLength
