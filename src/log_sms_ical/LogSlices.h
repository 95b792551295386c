#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <memory>

// The text the log window shows, handed out a slice at a time, so that a large log reaches
// the view in steps and the program keeps answering between them. A slice never ends
// between the CR and the LF of one line end, nor inside a character.
class LogSlices {
public:
    // A text already read.
    explicit LogSlices(QString text);
    // The content of the file at path, decoded as UTF-8 and read as the slices are asked
    // for; the empty text when the file cannot be opened.
    static std::unique_ptr<LogSlices> OfFile(const QString& path);

    bool AtEnd() const;
    // The next slice: about size characters, fewer only at the end.
    QString Next(qsizetype size);

private:
    LogSlices() = default;

    QString m_text;
    qsizetype m_at = 0;
    std::unique_ptr<QFile> m_file;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};
