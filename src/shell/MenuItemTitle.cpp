/*
 * Prepares titles and tool tips so that Qt shows them literally, and shortens long titles in the
 * middle.
 */
#include "shell/MenuItemTitle.h"

#include <QTextBoundaryFinder>
#include <QTextDocument>

QString MenuItemTitle::Literal(const QString& title)
{
    QString text = title;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString MenuItemTitle::Shortened(const QString& title)
{
    if (!IsShortened(title))
        return title;
    const QChar ellipsis(0x2026);
    const qsizetype kept = kMaxShownLength - 1;
    // The cuts fall between whole characters as the reader sees them: a letter with its
    // accents, a surrogate pair.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    // Of the 59 units kept, the head gets 30 and the tail 29. A title of 80 is cut at 30 and 51. A
    // cut inside a character moves outward and drops it whole, so the result can be shorter than
    // 60.
    finder.setPosition(kept - kept / 2);
    const qsizetype headEnd =
        finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(title.size() - kept / 2);
    const qsizetype tailStart =
        finder.isAtBoundary() ? finder.position() : finder.toNextBoundary();
    return title.left(headEnd) + ellipsis + title.mid(tailStart);
}

QString MenuItemTitle::PlainToolTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}
