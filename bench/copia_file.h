// The reference the archive benchmarks measure against: a plain copy of a
// file, optionally made durable (fsync) like a safe rewrite.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <vector>

inline void copia(const char* da, const char* a, bool sincronizza) {
    FILE* in = std::fopen(da, "rb");
    FILE* out = std::fopen(a, "wb");
    static std::vector<char> buffer(1 << 20);
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) std::fwrite(buffer.data(), 1, n, out);
    std::fclose(in);
    std::fflush(out);
    if (sincronizza) ::fsync(fileno(out));
    std::fclose(out);
}
