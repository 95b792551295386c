#include "shell/DialURL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    DialURL::Read(text);
    QList<DialURL::Pair> pairs;
    DialURL::HandleURL(text, pairs);
    return 0;
}
