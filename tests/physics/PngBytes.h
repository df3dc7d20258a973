#pragma once
// Builds PNG files in memory for the map-loading tests: any bit depth and colour type, stored
// (uncompressed) deflate blocks, so a test can make exactly the file it needs.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tvtest {

inline uint32_t pngCrc(const std::string& data) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : data) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

inline void putBe32(std::string& s, uint32_t v) {
    for (int k = 3; k >= 0; --k) s.push_back(char((v >> (8 * k)) & 0xff));
}

inline void pngChunk(std::string& out, const char* type, const std::string& data) {
    putBe32(out, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    putBe32(out, pngCrc(body));
}

// A zlib stream of stored (uncompressed) blocks holding `raw`.
inline std::string zlibStored(const std::string& raw) {
    std::string z = "\x78\x01";
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(char(n & 0xff));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 0xff));
        z.push_back(char((~n >> 8) & 0xff));
        z.append(raw, at, n);
        if (last) break;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(z, (b << 16) | a);
    return z;
}

// colorType: 0 grey, 2 RGB, 4 grey + alpha, 6 RGBA. `samples` holds width * height * channels
// values, row by row, each below 2^depth.
inline std::string makePng(int width, int height, int depth, int colorType, const std::vector<uint16_t>& samples) {
    const int channels = colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 4 ? 2 : 4;
    std::string raw;
    size_t i = 0;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width * channels; ++x, ++i) {
            uint16_t v = i < samples.size() ? samples[i] : 0;
            if (depth == 16) raw.push_back(char(v >> 8));
            raw.push_back(char(v & 0xff));
        }
    }
    const std::string z = zlibStored(raw);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    putBe32(ihdr, uint32_t(width));
    putBe32(ihdr, uint32_t(height));
    ihdr += char(depth);
    ihdr += char(colorType);
    ihdr += std::string(3, '\0');
    pngChunk(png, "IHDR", ihdr);
    pngChunk(png, "IDAT", z);
    pngChunk(png, "IEND", "");
    return png;
}

}  // namespace tvtest
