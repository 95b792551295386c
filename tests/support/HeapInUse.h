#pragma once

#include <cstddef>
#include <functional>
#include <malloc.h>

// The bytes the program holds on the heap now, as the C library counts what is allocated and
// not yet freed. Where the allocator is replaced (under AddressSanitizer) the count stays
// still, and a bound on its growth holds trivially.
inline std::ptrdiff_t HeapInUse()
{
    return std::ptrdiff_t(mallinfo2().uordblks);
}

// How much the heap grew over cycles runs of cycle, after warmUp runs that fill the caches a
// first run fills (fonts, glyphs, pictures drawn once).
inline std::ptrdiff_t HeapGrowth(int warmUp, int cycles, const std::function<void()>& cycle)
{
    for (int i = 0; i < warmUp; ++i)
        cycle();
    const std::ptrdiff_t before = HeapInUse();
    for (int i = 0; i < cycles; ++i)
        cycle();
    return HeapInUse() - before;
}
