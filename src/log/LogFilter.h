#pragma once

#include <QRegularExpression>
#include <QString>

// The log window's search: a search text made into a pattern that matches it literally,
// letter case ignored, and the lines of the log file that the pattern finds.
namespace LogFilter {

// The pattern of text: each character of one UTF-8 byte written "\x" and its code in
// upper-case hexadecimal (so no character of the text can act as pattern syntax), every
// other character as it is. The empty text gives the empty pattern.
QString CleanQuery(const QString& text);

// The case-blind expression of a pattern made by CleanQuery.
QRegularExpression Expression(const QString& pattern);

// Appends to result the lines of bytes (each ending in LF, CR or CR LF, the last perhaps in
// none) in which filter finds a match, read as UTF-8, each after a "\n" unless result is
// still empty.
void KeepMatching(QByteArrayView bytes, const QRegularExpression& filter, QString& result);

// The lines of the file at path in which filter finds a match, in file order, joined by
// "\n" with no line end before the first or after the last. Lines end in LF, CR or CR LF
// and are read as UTF-8. Null when the file cannot be opened.
QString FilteredLines(const QString& path, const QRegularExpression& filter);

} // namespace LogFilter
