/*
 * Converts text to percent-coded form and back by way of its UTF-8 bytes. A character outside
 * ASCII becomes several coded bytes, so decoding gathers all bytes before it reads them as UTF-8.
 */
#include "shell/URLCoding.h"

#include "shell/ExceptionHandler.h"

#include <QByteArray>

namespace Globals {

namespace {

bool IsKept(unsigned char byte)
{
    // The first range runs from "+" to "?" and so covers the digits as well as "/", ":" and "="; a
    // space, "%" and "&" fall outside and are coded.
    return (byte >= 0x2B && byte <= 0x3F) || (byte >= 'A' && byte <= 'Z')
        || (byte >= 'a' && byte <= 'z');
}

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

} // namespace

QString URLencode(const QString& s)
{
    return ExceptionHandler::Guarded("Globals.URLencode", [&] {
        static const char digits[] = "0123456789ABCDEF";
        const QByteArray bytes = s.toUtf8();
        QString coded;
        // Three characters per byte is the most that coding can yield.
        coded.reserve(bytes.size() * 3);
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (IsKept(byte)) {
                coded += QLatin1Char(c);
            } else {
                // Byte 0xC3 becomes "%C3": the shift gives 12, the mask 3.
                coded += QLatin1Char('%');
                coded += QLatin1Char(digits[byte >> 4]);
                coded += QLatin1Char(digits[byte & 0x0F]);
            }
        }
        return coded;
    });
}

QString URLdecode(const QString& s)
{
    return ExceptionHandler::Guarded("Globals.URLdecode", [&] {
        const QByteArray bytes = s.toUtf8();
        QByteArray decoded;
        decoded.reserve(bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            // Both hex digits must lie within the text; a cut-off "%4" or a malformed "%G1" is
            // copied unchanged.
            if (bytes[i] == '%' && i + 2 < bytes.size()) {
                const int high = HexValue(bytes[i + 1]);
                const int low = HexValue(bytes[i + 2]);
                if (high >= 0 && low >= 0) {
                    // For "%41", 4 << 4 | 1 gives 65, the letter A. Skipping two here and one in
                    // the loop passes the whole triplet.
                    decoded += char(high << 4 | low);
                    i += 2;
                    continue;
                }
            }
            decoded += bytes[i];
        }
        return QString::fromUtf8(decoded);
    });
}

} // namespace Globals
