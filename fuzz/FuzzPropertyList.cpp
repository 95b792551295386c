#include "platform/files/PropertyList.h"

#include <QBuffer>

// Whatever is read must be written, and what is written must read back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto read =
        PropertyList::Read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!read)
        return 0;
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    if (!PropertyList::Write(written, *read) || !PropertyList::Read(written.data()))
        __builtin_trap();
    return 0;
}
