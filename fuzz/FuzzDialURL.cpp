#include "platform/numbers/TelURL.h"
#include "shell/DialURL.h"

// The links other programs hand over: of the program's own scheme and "tel:".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    DialURL::Read(text);
    QList<DialURL::Pair> pairs;
    DialURL::HandleURL(text, pairs);
    if (const auto link = TelURL::Read(text))
        link->DialText();
    return 0;
}
