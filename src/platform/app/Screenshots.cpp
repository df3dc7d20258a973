/*
 * Turns rendered frames into PNG files. A request only stores a path; frameFinished later reads
 * the pixels back and writes them, while saveLast does both at once and returns the outcome. Both
 * end in writePng, and a second request made before the frame ends replaces the first.
 */
#include "platform/app/Screenshots.h"

#include <stb_image_write.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace tv {

void Screenshots::frameFinished(Renderer* renderer) {
    if (pending_.empty()) return;
    Image img;
    if (!renderer) logInfo("screenshot " + pending_ + " not saved: no window");
    else if (renderer->readFrame(img) && writePng(img, pending_)) logInfo("screenshot saved: " + pending_);
    else logWarning("screenshot " + pending_ + " could not be saved");
    // Cleared after a failure too, so a picture that cannot be saved is tried once and not again
    // on the next frame.
    pending_.clear();
}

bool Screenshots::saveLast(Renderer* renderer, const std::string& path) {
    Image img;
    if (!renderer || !renderer->readFrame(img)) {
        logWarning("screenshot " + path + " not saved: " + (renderer ? "no finished frame kept" : "no window"));
        return false;
    }
    if (!writePng(img, path)) {
        logWarning("screenshot " + path + " could not be written");
        return false;
    }
    logInfo("screenshot saved: " + path);
    return true;
}

std::string Screenshots::nextPath() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string dir = folder_.empty() ? std::string(".") : folder_;
    // The counter keeps two pictures of the same second apart: the first two names end in -1.png
    // and -2.png.
    return dir + "/screenshot-" + stamp + "-" + std::to_string(++counter_) + ".png";
}

bool Screenshots::writePng(const Image& img, const std::string& path) {
    if (img.width <= 0 || img.height <= 0) return false;
    std::error_code ec;
    std::filesystem::path p(path);
    // With ec passed, a failure to create the folder does not throw; the result rests on the write
    // below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Drop alpha: what the player saw was opaque.
    std::vector<uint8_t> rgb(size_t(img.width) * size_t(img.height) * 3);
    for (size_t i = 0, n = size_t(img.width) * size_t(img.height); i < n; ++i)
        for (int k = 0; k < 3; ++k) rgb[i * 3 + size_t(k)] = img.rgba[i * 4 + size_t(k)];
    // Rows are packed without padding, so the stride is width * 3: 300 bytes for 100 pixels.
    return stbi_write_png(path.c_str(), img.width, img.height, 3, rgb.data(), img.width * 3) != 0;
}

}  // namespace tv
