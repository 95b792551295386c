#pragma once

#include "platform/RegularFile.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <memory>
#include <optional>

// What the log window shows of the log file, read a slice at a time, so that a large log
// reaches the view in steps and the program keeps answering between them: the whole file
// as stored, or the lines that the search filter finds. A slice never ends between the CR
// and the LF of one line end, nor inside a character.
class LogSlices {
public:
    // The file at path as stored, decoded as UTF-8; the empty text when it cannot be opened.
    static std::unique_ptr<LogSlices> OfFile(const QString& path);
    // The lines of the file at path in which filter finds a match, in file order, joined by
    // "\n" with no line end before the first or after the last (as LogFilter::FilteredLines
    // gives them at once); null when the file cannot be opened.
    static std::unique_ptr<LogSlices> MatchingLines(const QString& path, const QRegularExpression& filter);

    bool AtEnd() const;
    // The next slice: what the next `size` bytes of the file give.
    QString Next(qsizetype size);

private:
    explicit LogSlices(const QString& path);

    QString NextMatching(qsizetype size);

    RegularFile m_file;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    std::optional<QRegularExpression> m_filter;
    // The start of a line whose end has not been read yet.
    QByteArray m_partial;
    bool m_keptAny = false;
};
