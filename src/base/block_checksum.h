#pragma once
#include <cstring>

// A quick 64-bit checksum of a block of bytes (every step maps its state
// to a distinct one, so bytes changed in one place always change it).  The
// caches kept beside the word data (thesaurus line tables, the rhyme index)
// store one with each block, so that a damaged or cut cache is told from a
// sound one and made again.  They hold nothing they could not rebuild from
// the data, so this guards against accidents, not against forgery.  Plain
// C++ (no Qt type), so that a tool that loads no Qt library can read them.  Stored
// values depend on it: changing it makes every cache be made again.
inline unsigned long long blockChecksum(const char *p, long long size, unsigned long long h = 0x9e3779b97f4a7c15ull)
{
    auto mix = [](unsigned long long v) {
        v ^= v >> 33;
        v *= 0xff51afd7ed558ccdull;
        v ^= v >> 33;
        return v;
    };
    h ^= (unsigned long long)(size);
    long long i = 0;
    for (; i + 8 <= size; i += 8) {
        unsigned long long w;
        std::memcpy(&w, p + i, 8);
        h = mix(h ^ w) + 0x632be59bd9b4e019ull;
    }
    unsigned long long tail = 0;
    if (size > i)
        std::memcpy(&tail, p + i, size_t(size - i));
    return mix(mix(h ^ tail) ^ (unsigned long long)(size - i));
}
