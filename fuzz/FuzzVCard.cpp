#include "platform/addressbook/VCardReader.h"

#include <algorithm>
#include <cstdlib>

// The text read whole and read in pieces (of a size the input's first byte gives) must give
// the same cards: a file is read in pieces, wherever they happen to end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<VCardReader::Card> whole = VCardReader::Read(text);
    if (text.isEmpty())
        return 0;
    const qsizetype piece = 1 + static_cast<unsigned char>(text[0]) % 16;
    VCardReader reader;
    for (qsizetype at = 0; at < text.size(); at += piece)
        reader.Add(QByteArrayView(text).sliced(at, std::min(piece, text.size() - at)));
    if (reader.Finish() != whole)
        std::abort();
    return 0;
}
