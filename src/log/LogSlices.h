#pragma once

#include "platform/files/RegularFile.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <memory>
#include <optional>

// What the log window shows of the log file, read a slice at a time, so that a large log
// reaches the view in steps and the program keeps answering between them: the whole file
// as stored, or the lines that the search filter finds. A slice never ends between the CR
// and the LF of one line end, nor inside a character: the slices of the whole file together
// are the file decoded at once, a leading byte-order mark included.
class LogSlices {
public:
    // The file at path as stored, decoded as UTF-8 (a byte that is not gives U+FFFD); the
    // empty text when it cannot be opened.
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
    // Each slice is decoded on its own, from a character's start: Qt's decoder, fed a
    // character split between two reads, loses the byte after it when the character turns
    // out to be bad.
    QStringDecoder m_decoder{QStringDecoder::Utf8,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    std::optional<QRegularExpression> m_filter;
    // Read but not handed out yet: the start of a character whose end has not been read, or,
    // under a filter, the start of such a line.
    QByteArray m_partial;
    bool m_keptAny = false;
};
