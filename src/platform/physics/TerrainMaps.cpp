#include "platform/physics/TerrainMaps.h"

#include <stb_image.h>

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
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 8) != 0) {
        error = "not a PNG file";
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
    default: return "RGBA";
    }
}

}  // namespace

bool decodeHeightmap(std::string_view bytes, TerrainHeightmap& out, std::string& error) {
    PngInfo info;
    if (!pngInfo(bytes, info, error)) return false;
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
    out.samples.assign(px, px + size_t(w) * size_t(h));
    stbi_image_free(px);
    return true;
}

bool decodeAlphamap(std::string_view bytes, TerrainAlphamap& out, std::string& error) {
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
    if (layers > TerrainMapLimits::kMaxLayers) {
        error = "a ground-layer map holds at most " + std::to_string(TerrainMapLimits::kMaxLayers) +
                " layers; this one has " + std::to_string(layers);
        return false;
    }
    int w = 0, h = 0, ch = 0;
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
        for (size_t k = 0; k < size_t(layers); ++k)
            for (size_t t = 0; t < texels; ++t) out.texels[t * size_t(layers) + k] = px[k * texels + t];
    } else {
        out.texels.assign(px, px + texels * size_t(layers));
    }
    stbi_image_free(px);
    return true;
}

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
