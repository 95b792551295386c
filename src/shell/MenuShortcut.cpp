/*
 * Translates the menu bar's shortcut notation into Qt's portable text and lets QKeySequence parse
 * that. A shortcut with any part it cannot read gives an empty sequence, not a partial one.
 */
#include "shell/MenuShortcut.h"

#include <QRegularExpression>

namespace MenuShortcut {

namespace {

// Qt's portable name of a modifier written in the menu bar's notation, or empty.
QString ModifierName(const QString& token)
{
    const QString lower = token.toLower();
    if (lower == QLatin1String("cmd") || lower == QLatin1String("command"))
        return QStringLiteral("Ctrl");
    if (lower == QLatin1String("option") || lower == QLatin1String("opt") || lower == QLatin1String("alt"))
        return QStringLiteral("Alt");
    if (lower == QLatin1String("shift"))
        return QStringLiteral("Shift");
    // Qt's "Ctrl" already stands for Command here, so Control needs another name.
    if (lower == QLatin1String("ctrl") || lower == QLatin1String("control"))
        return QStringLiteral("Meta");
    return {};
}

} // namespace

QKeySequence ToKeySequence(const QString& shortcut)
{
    static const QRegularExpression separators(QStringLiteral("[+ ]+"));
    QStringList tokens = shortcut.trimmed().split(separators, Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return {};
    // The last token is the key, all before it modifiers: "Cmd+OPTION G" gives Cmd, OPTION and G,
    // and in the end "Ctrl+Alt+G".
    const QString key = tokens.takeLast();
    QStringList parts;
    for (const QString& token : tokens) {
        const QString modifier = ModifierName(token);
        // A repeated modifier is refused too, even under another spelling, as in "Cmd+Command+W".
        if (modifier.isEmpty() || parts.contains(modifier))
            return {};
        parts.append(modifier);
    }
    if (key.size() == 1)
        parts.append(key.toUpper());
    else
        parts.append(key);
    const QKeySequence sequence = QKeySequence::fromString(parts.join(QLatin1Char('+')),
                                                           QKeySequence::PortableText);
    // Accepts exactly one key combination with a key Qt knows.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return {};
    return sequence;
}

} // namespace MenuShortcut
