#include "toolkit/KeyFilter.h"

#include <QKeyEvent>
#include <algorithm>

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

bool IsCommandChord(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (!(modifiers & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return true;
    const QString text = event.text();
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

} // namespace KeyFilter
