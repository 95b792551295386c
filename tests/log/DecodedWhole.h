#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// A log file's bytes decoded at once, as UTF-8 with U+FFFD for what is not, a byte-order mark
// kept: what the log window shows of it and copies.
inline QString DecodedWhole(const QByteArray& bytes)
{
    return QStringDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)(bytes);
}
