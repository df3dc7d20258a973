/*
 * Decodes height maps and ground-layer maps from bytes in memory, given either as terrain map
 * files or as PNGs. The first four bytes choose the branch, and the resolution a header claims is
 * held to the limits before sample storage is sized from it. Decoders return false with a readable
 * message in `error`, and `out` may be partly changed by then, so it is to be used only after
 * true. registerTerrainMapFiles() plugs both decoders into the asset registry, where a failure
 * becomes a null asset.
 */
#include "platform/physics/TerrainMaps.h"

#include <stb_image.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace tv {

namespace {

struct PngInfo {
    int width = 0, height = 0, channels = 0;
    bool sixteen = false;
};

// Reads the header only, so a file claiming a huge size is refused before anything is decoded.
bool pngInfo(std::string_view bytes, PngInfo& info, std::string& error) {
    static const unsigned char kMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // stb_image can read other image formats too, so the signature is tested first to accept PNG
    // only.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 8) != 0) {
        error = "neither a terrain map file nor a PNG";
        return false;
    }
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = int(bytes.size());
    if (!stbi_info_from_memory(data, len, &info.width, &info.height, &info.channels)) {
        error = std::string("unreadable PNG (") + stbi_failure_reason() + ")";
        return false;
    }
    info.sixteen = stbi_is_16_bit_from_memory(data, len) != 0;
    return true;
}

std::string sizeText(const PngInfo& i) { return std::to_string(i.width) + " x " + std::to_string(i.height); }

const char* channelName(int c) {
    switch (c) {
    case 1: return "greyscale";
    case 2: return "greyscale with alpha";
    case 3: return "RGB";
    // stb_image reports 1 to 4 channels, so this stands for 4.
    default: return "RGBA";
    }
}

// ---- terrain map files -------------------------------------------------------------------

constexpr char kMapMagic[4] = {'T', 'V', 'T', 'M'};
// Header layout: magic in bytes 0 to 3, kind at 4, version at 5, layer count at 6, encoding at 7,
// resolution at 8 and note length at 12, the last two as 32-bit little-endian numbers. The note
// follows the header, then the body.
constexpr size_t kMapHeader = 16;

// Builds the number from its highest byte down, so host byte order and alignment do not matter:
// bytes 01 02 00 00 give 513. The caller must have checked that four bytes are there.
uint32_t readU32(const char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(p[i]);
    return v;
}

bool isMapFile(std::string_view bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), kMapMagic, 4) == 0; }

// The body is a view into the caller's bytes, so it is valid only while they are.
struct MapFile {
    char kind = 0;
    int layers = 0, resolution = 0;
    int encoding = 0;  // 0 as it stands, 1 deflated (heights as row differences)
    std::string_view body;
};

// Parses the header shared by both kinds and leaves the body undecoded. It does not test the
// magic, so callers go through isMapFile() first. The layer count is only stored here, because its
// allowed range differs by kind and each decoder checks it.
bool readMapFile(std::string_view bytes, char kind, int maxResolution, MapFile& f, std::string& error) {
    const char* what = kind == 'H' ? "height map" : "ground-layer map";
    if (bytes.size() < kMapHeader) {
        error = std::string("a terrain map file cut short in its header");
        return false;
    }
    f.kind = bytes[4];
    if (f.kind != kind) {
        error = std::string("not a ") + what + " (a terrain map file of kind '" + std::string(1, f.kind) + "')";
        return false;
    }
    if (uint8_t(bytes[5]) != 1) {
        error = "a terrain map file of an unknown version " + std::to_string(uint8_t(bytes[5]));
        return false;
    }
    f.encoding = uint8_t(bytes[7]);
    // Only height maps may use encoding 1; ground-layer maps must say 0.
    if (f.encoding > (kind == 'H' ? 1 : 0)) {
        error = std::string("a ") + what + " of an unknown encoding " + std::to_string(f.encoding);
        return false;
    }
    f.layers = uint8_t(bytes[6]);
    const uint32_t res = readU32(bytes.data() + 8), note = readU32(bytes.data() + 12);
    const int minRes = kind == 'H' ? 2 : 1;
    // Compared while still unsigned, so a stored 4294967295 is refused as too large and reported
    // as that number rather than as -1.
    if (res < uint32_t(minRes) || res > uint32_t(maxResolution)) {
        error = std::string("a ") + what + "'s resolution must be " + std::to_string(minRes) + " to " +
                std::to_string(maxResolution) + "; this one is " + std::to_string(res);
        return false;
    }
    f.resolution = int(res);
    // The size is known to be at least the header, so this subtraction cannot wrap, whereas adding
    // the header to a huge note length could where size_t is 32 bits.
    if (note > bytes.size() - kMapHeader) {
        error = "a terrain map file cut short in its note";
        return false;
    }
    f.body = bytes.substr(kMapHeader + note);
    return true;
}

bool decodeHeightFile(std::string_view bytes, TerrainHeightmap& out, std::string& error) {
    MapFile f;
    if (!readMapFile(bytes, 'H', TerrainMapLimits::kMaxHeightResolution, f, error)) return false;
    if (f.layers != 1) {
        error = "a height map holds one layer; this one says " + std::to_string(f.layers);
        return false;
    }
    const size_t count = size_t(f.resolution) * size_t(f.resolution);
    out.samples.resize(count);
    // The casts to uint8_t matter where char is signed: a low byte of 0xFF would otherwise extend
    // to -1 and swamp the high byte.
    auto readLe = [](const char* p) { return uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8)); };
    if (f.encoding == 1) {
        // The browser's download: row differences, deflated. The inflated size must be exact.
        std::vector<char> raw(count * 2 + 1);
        // The buffer has one byte more than needed, so output that is one byte too long shows up
        // as a wrong count. A failed inflate returns -1 and is refused by the same comparison.
        const int got = stbi_zlib_decode_buffer(raw.data(), int(raw.size()), f.body.data(), int(f.body.size()));
        if (got != int(count * 2)) {
            error = "a deflated height map that does not inflate to its " + std::to_string(count) + " samples";
            return false;
        }
        const size_t res = size_t(f.resolution);
        for (size_t i = 0; i < res; ++i) out.samples[i] = readLe(&raw[2 * i]);
        // Each later row holds differences from the row above, added modulo 65536: 65000 plus a
        // difference of 1000 gives 464. Rows must be restored top down, since each needs the
        // finished one before it.
        for (size_t i = res; i < count; ++i) out.samples[i] = uint16_t(out.samples[i - res] + readLe(&raw[2 * i]));
    } else if (f.body.size() != count * 2) {
        error = "a " + std::to_string(f.resolution) + " x " + std::to_string(f.resolution) + " height map holds " +
                std::to_string(count * 2) + " bytes of samples; this one " + std::to_string(f.body.size());
        return false;
    } else if constexpr (std::endian::native == std::endian::little) {
        // The file's samples are little-endian, so on such a host they can be copied as they
        // stand.
        std::memcpy(out.samples.data(), f.body.data(), count * 2);
    } else {
        for (size_t i = 0; i < count; ++i) out.samples[i] = readLe(&f.body[2 * i]);
    }
    out.resolution = f.resolution;
    return true;
}

// The body is a list of runs, each a 32-bit texel count followed by one byte per layer; with 3
// layers a run takes 7 bytes. Only the total is checked against the map, so a run may continue
// across row ends.
bool decodeGroundFile(std::string_view bytes, TerrainAlphamap& out, std::string& error) {
    MapFile f;
    if (!readMapFile(bytes, 'G', TerrainMapLimits::kMaxAlphaResolution, f, error)) return false;
    if (f.layers < 1 || f.layers > TerrainMapLimits::kMaxLayers) {
        error = "a ground-layer map holds 1 to " + std::to_string(TerrainMapLimits::kMaxLayers) +
                " layers; this one says " + std::to_string(f.layers);
        return false;
    }
    const size_t layers = size_t(f.layers), texels = size_t(f.resolution) * size_t(f.resolution);
    const size_t runBytes = 4 + layers;
    // The runs are checked before anything is made, so a short file cannot claim a huge map.
    size_t left = texels;
    for (size_t at = 0; at < f.body.size(); at += runBytes) {
        if (f.body.size() - at < runBytes) {
            error = "a ground-layer map cut short inside a run";
            return false;
        }
        const uint32_t n = readU32(f.body.data() + at);
        if (n == 0) {
            error = "a ground-layer map with an empty run";
            return false;
        }
        // Comparing with what is left, instead of adding up a total, means no sum can overflow
        // however large the count is.
        if (n > left) {
            error = "a ground-layer map whose runs hold more than its " + std::to_string(texels) + " texels";
            return false;
        }
        left -= n;
    }
    if (left != 0) {
        error = "a ground-layer map whose runs hold " + std::to_string(texels - left) + " of its " +
                std::to_string(texels) + " texels";
        return false;
    }
    out.texels.resize(texels * layers);
    uint8_t* dst = out.texels.data();
    // This pass repeats no checks: it relies on the first one having proved that the runs are
    // whole and fill the texels exactly.
    for (size_t at = 0; at < f.body.size(); at += runBytes) {
        // One texel, then doubling copies of what is written: a long run is a few block copies.
        const size_t total = size_t(readU32(f.body.data() + at)) * layers;
        std::memcpy(dst, f.body.data() + at + 4, layers);
        for (size_t done = layers; done < total;) {
            // The copy is never longer than what is already written, so source and target do not
            // overlap, as memcpy requires. For 10 texels of 4 layers, 4 bytes are written first,
            // then copies of 4, 8, 16 and 8 make up the 40.
            const size_t k = std::min(done, total - done);
            std::memcpy(dst + done, dst, k);
            done += k;
        }
        dst += total;
    }
    out.resolution = f.resolution;
    out.layers = f.layers;
    return true;
}

}  // namespace

bool decodeHeightmap(std::string_view bytes, TerrainHeightmap& out, std::string& error) {
    if (isMapFile(bytes)) return decodeHeightFile(bytes, out, error);
    PngInfo info;
    if (!pngInfo(bytes, info, error)) return false;
    // stb_image would widen 8-bit samples without complaint, leaving at most 256 distinct heights,
    // so the depth is checked here.
    if (!info.sixteen) {
        error = "a height map must be 16 bits per sample; this one is 8";
        return false;
    }
    if (info.channels != 1) {
        error = std::string("a height map must be greyscale; this one is ") + channelName(info.channels);
        return false;
    }
    if (info.width != info.height) {
        error = "a height map must be square; this one is " + sizeText(info);
        return false;
    }
    // The map is known to be square by now, so checking the width bounds the height as well.
    if (info.width < 2 || info.width > TerrainMapLimits::kMaxHeightResolution) {
        error = "a height map's resolution must be 2 to " + std::to_string(TerrainMapLimits::kMaxHeightResolution) +
                "; this one is " + std::to_string(info.width);
        return false;
    }
    int w = 0, h = 0, ch = 0;
    stbi_us* px = stbi_load_16_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w,
                                           &h, &ch, 1);
    if (!px) {
        error = std::string("unreadable PNG (") + stbi_failure_reason() + ")";
        return false;
    }
    out.resolution = w;
    // The samples are copied out because stb_image allocated the pixels and they must go back
    // through stbi_image_free().
    out.samples.assign(px, px + size_t(w) * size_t(h));
    stbi_image_free(px);
    return true;
}

bool decodeAlphamap(std::string_view bytes, TerrainAlphamap& out, std::string& error) {
    if (isMapFile(bytes)) return decodeGroundFile(bytes, out, error);
    PngInfo info;
    if (!pngInfo(bytes, info, error)) return false;
    if (info.sixteen) {
        error = "a ground-layer map must be 8 bits per channel; this one is 16";
        return false;
    }
    int layers = 0;
    if (info.channels == 3 || info.channels == 4) {
        layers = info.channels;
        if (info.width != info.height) {
            error = "a ground-layer map must be square; this one is " + sizeText(info);
            return false;
        }
    } else if (info.channels == 1) {
        // The zero test has to come first, as the remainder would divide by the width. A 512 x
        // 2048 image passes and gives 4 layers.
        if (info.width <= 0 || info.height % info.width != 0) {
            error = "a greyscale ground-layer map stacks square layers, so its height must be a whole number of "
                    "widths; this one is " + sizeText(info);
            return false;
        }
        layers = info.height / info.width;
    } else {
        error = "a ground-layer map must be RGB, RGBA or stacked greyscale; this one is greyscale with alpha";
        return false;
    }
    if (info.width < 1 || info.width > TerrainMapLimits::kMaxAlphaResolution) {
        error = "a ground-layer map's resolution must be 1 to " +
                std::to_string(TerrainMapLimits::kMaxAlphaResolution) + "; this one is " + std::to_string(info.width);
        return false;
    }
    // Stacked greyscale takes its layer count from the image's height, so it is limited here,
    // before the pixels are decoded.
    if (layers > TerrainMapLimits::kMaxLayers) {
        error = "a ground-layer map holds at most " + std::to_string(TerrainMapLimits::kMaxLayers) +
                " layers; this one has " + std::to_string(layers);
        return false;
    }
    int w = 0, h = 0, ch = 0;
    // Asking for the file's own channel count keeps stb_image from converting, so one channel
    // stays one layer.
    stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h,
                                        &ch, info.channels);
    if (!px) {
        error = std::string("unreadable PNG (") + stbi_failure_reason() + ")";
        return false;
    }
    const size_t res = size_t(info.width), texels = res * res;
    out.resolution = info.width;
    out.layers = layers;
    if (info.channels == 1) {
        out.texels.resize(texels * size_t(layers));
        // Stacked layers lie one after another in the image, but texels keep all layers of a point
        // together. In a 2 x 2 map with 3 layers, texel 2 of layer 1 moves from px[6] to
        // texels[7].
        for (size_t k = 0; k < size_t(layers); ++k)
            for (size_t t = 0; t < texels; ++t) out.texels[t * size_t(layers) + k] = px[k * texels + t];
    } else {
        out.texels.assign(px, px + texels * size_t(layers));
    }
    stbi_image_free(px);
    return true;
}

// Each call decodes into a new asset, so a partly filled one is dropped on failure and only the
// message in `error` gets out. The type given as the key must match the type the decoder makes.
void registerTerrainMapFiles(AssetRegistry& assets) {
    assets.setFileDecoder(typeid(TerrainHeightmap), [](std::string_view bytes, std::string& error) -> std::shared_ptr<Asset> {
        auto m = std::make_shared<TerrainHeightmap>();
        if (!decodeHeightmap(bytes, *m, error)) return nullptr;
        return m;
    });
    assets.setFileDecoder(typeid(TerrainAlphamap), [](std::string_view bytes, std::string& error) -> std::shared_ptr<Asset> {
        auto m = std::make_shared<TerrainAlphamap>();
        if (!decodeAlphamap(bytes, *m, error)) return nullptr;
        return m;
    });
}

}  // namespace tv
