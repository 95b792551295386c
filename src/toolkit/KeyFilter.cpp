#include "toolkit/KeyFilter.h"

namespace KeyFilter {

bool Accepts(const QString& characters, const QString& key)
{
    if (key.isEmpty() || key.front().unicode() < 32)
        return true;
    // A key of several characters (text that an input method composed) passes only
    // whole: every character of it must be one the field takes.
    for (const QChar c : key) {
        if (!characters.contains(c, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace KeyFilter
