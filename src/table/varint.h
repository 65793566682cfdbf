#pragma once

#include <cstddef>

// Variable-length unsigned integers (7 bits a byte, low bits first), used
// by the grid's cell blocks and the undo log to keep small numbers small.

inline size_t tamanhoVarint(size_t v)
{
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

inline char* escreverVarint(char* p, size_t v)
{
    while (v >= 0x80) {
        *p++ = char((v & 0x7F) | 0x80);
        v >>= 7;
    }
    *p++ = char(v);
    return p;
}

inline const char* lerVarint(const char* p, size_t& v)
{
    v = 0;
    int desloc = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= size_t(b & 0x7F) << desloc;
        if (!(b & 0x80))
            return p;
        desloc += 7;
    }
}
