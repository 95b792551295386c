#include "sms/GSMLength.h"

namespace GSMLength {

qsizetype CharacterSize(const QString& text, qsizetype index)
{
    const bool pair = text.at(index).isHighSurrogate() && index + 1 < text.size()
        && text.at(index + 1).isLowSurrogate();
    return pair ? 2 : 1;
}

namespace {

// The units of the character that begins with c; the doubled ones all lie in the 16-bit
// range, so the first UTF-16 unit tells.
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
    for (qsizetype i = 0; i < text.size(); i += CharacterSize(text, i))
        length += UnitsOf(text.at(i));
    return length;
}

qint32 Characters(const QString& text)
{
    qint32 count = 0;
    for (qsizetype i = 0; i < text.size(); i += CharacterSize(text, i))
        ++count;
    return count;
}

QString FittingStart(const QString& text, qint32 units)
{
    qint32 used = 0;
    qsizetype end = 0;
    while (end < text.size() && used + UnitsOf(text.at(end)) <= units) {
        used += UnitsOf(text.at(end));
        end += CharacterSize(text, end);
    }
    return text.left(end);
}

} // namespace GSMLength
