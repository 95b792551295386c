#include "platform/DBusMenuText.h"

namespace {

const QChar Ampersand(u'&');
const QChar Underscore(u'_');

} // namespace

QString DBusMenuText::FromMenuText(const QString& menuText)
{
    QString text;
    text.reserve(menuText.size() + 8);
    // Qt turns only the first "&" into the access-key mark; later ones are sent as they are.
    bool markUsed = false;
    for (qsizetype i = 0; i < menuText.size(); ++i) {
        const QChar c = menuText.at(i);
        const bool more = i + 1 < menuText.size();
        if (c == Underscore) {
            text += QLatin1String("__");
        } else if (c != Ampersand) {
            text += c;
        } else if (more && menuText.at(i + 1) == Ampersand) {
            // An ampersand shown as such; the first one goes with the mark before it.
            text += markUsed ? QLatin1String("&") : QLatin1String("&&");
            markUsed = true;
            ++i;
        } else if (more && !markUsed) {
            // The access key, marked as Qt marks it.
            text += Ampersand;
            markUsed = true;
        }
        // Any other "&" is a mark a QMenu does not show either.
    }
    return text;
}
