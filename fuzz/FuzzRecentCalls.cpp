#include "dialing/RecentCallsFile.h"

// Writing is lossy only once (texts are cut to what a field holds): what was written once
// reads back to entries that are written and read back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<RecentCallEntry> entries =
        RecentCallsFile::Decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QList<RecentCallEntry> written = RecentCallsFile::Decode(RecentCallsFile::Encode(entries));
    if (written.size() != entries.size()
        || RecentCallsFile::Decode(RecentCallsFile::Encode(written)) != written)
        __builtin_trap();
    return 0;
}
