/*
 * Refuses a key by its text and its place: with prefix "0" and text "030 ", "0" is refused at
 * cursor 4 but not at 3.
 */
#include "setup/SetupAreaCodeRule.h"

namespace SetupAreaCodeRule {

bool Refuses(const QString& key, const QString& text, qsizetype cursor, const QString& nationalPrefix)
{
    if (nationalPrefix.isEmpty())
        return false;
    if (key.compare(nationalPrefix.left(1), Qt::CaseInsensitive) != 0)
        return false;
    return cursor <= 0 || (cursor <= text.size() && text.at(cursor - 1) == QLatin1Char(' '));
}

} // namespace SetupAreaCodeRule
