/*
 * Rewrites a QMenu text in one pass as a dbusmenu label: "&Save && _x" becomes "_Save & __x".
 */
#include "platform/tray/DBusMenuText.h"

namespace {

const QChar Ampersand(u'&');
const QChar Underscore(u'_');

} // namespace

QString DBusMenuText::FromMenuText(const QString& menuText)
{
    QString text;
    text.reserve(menuText.size() + 8);
    // A QMenu marks one access key, the first; it shows no later mark either.
    bool markUsed = false;
    for (qsizetype i = 0; i < menuText.size(); ++i) {
        const QChar c = menuText.at(i);
        // An ampersand at the very end has no letter to mark and is dropped, as are marks after
        // the first.
        const bool more = i + 1 < menuText.size();
        if (c == Underscore) {
            text += QLatin1String("__");
        } else if (c != Ampersand) {
            text += c;
        } else if (more && menuText.at(i + 1) == Ampersand) {
            text += Ampersand;
            // Skips the second ampersand of the pair, which would otherwise be read as a mark.
            ++i;
        } else if (more && !markUsed) {
            text += Underscore;
            markUsed = true;
        }
    }
    return text;
}
