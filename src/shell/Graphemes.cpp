/*
 * Cuts text at its first grapheme boundary; without one, returns it whole.
 */
#include "shell/Graphemes.h"

#include <QTextBoundaryFinder>

QString Graphemes::First(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end < 0 ? text : text.left(end);
}
