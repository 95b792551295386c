#include "platform/VCardReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VCardReader::Read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
