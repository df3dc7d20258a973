/*
 * Times frames in rounds at one level and moves a level up or down after each round until one is
 * settled on. Callers feed frame() and draw the next frame at the level it returns, until done().
 * The static functions keep the result as a "quality N" line in a text file.
 */
#include "platform/app/QualityProbe.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tv {

QualityProbe::QualityProbe(int startLevel, int levelCount) : QualityProbe(startLevel, levelCount, {}) {}

// A levelCount of 0 counts as one level, so the clamp's upper bound never falls below 0.
QualityProbe::QualityProbe(int startLevel, int levelCount, std::vector<bool> shadowed)
    : level_(std::clamp(startLevel, 0, std::max(0, levelCount - 1))),
      count_(std::max(1, levelCount)),
      shadowed_(std::move(shadowed)) {
    samples_.reserve(kSampleFrames);
}

int QualityProbe::frame(double ms) {
    if (done_) return level_;
    // A round is 24 frames: 8 skipped, then 16 sampled.
    if (++seen_ <= kWarmupFrames) return level_;
    samples_.push_back(ms);
    if (int(samples_.size()) < kSampleFrames) return level_;

    std::sort(samples_.begin(), samples_.end());
    lastMedian_ = samples_[samples_.size() / 2];
    samples_.clear();
    seen_ = 0;
    const bool shadows = size_t(level_) < shadowed_.size() && shadowed_[size_t(level_)];
    // The limit is about 13.3 ms, or 9.2 ms with shadows.
    const bool holds = lastMedian_ <= kBudgetMs * (shadows ? kShadowHoldShare : kHoldShare);
    if (!holds) {
        // After a raise, a miss ends the search: level 2 at 6 ms tries 3, and 15 ms there returns
        // to 2.
        if (raised_ || level_ == 0) {
            // Back to the last level that held (or nothing lower to try).
            if (raised_) --level_;
            done_ = true;
        } else {
            --level_;
            // Bars later raises, so the search cannot swing between two levels.
            dropped_ = true;
        }
    } else if (!dropped_ && level_ + 1 < count_ && lastMedian_ <= kBudgetMs * kRaiseShare) {
        ++level_;
        raised_ = true;
    } else {
        done_ = true;
    }
    return level_;
}

std::string QualityProbe::settingsPath(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / "engine-settings.txt").string();
}

int QualityProbe::readStored(const std::string& dataDir, int levelCount) {
    if (dataDir.empty()) return -1;
    std::ifstream in(settingsPath(dataDir));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        int value = -1;
        // An out-of-range level is passed over and reading goes on.
        if (words >> key >> value && key == "quality" && value >= 0 && value < levelCount) return value;
    }
    return -1;
}

bool QualityProbe::writeStored(const std::string& dataDir, int level) {
    if (dataDir.empty()) return false;
    std::error_code ec;
    // A failure here surfaces when the file cannot be opened.
    std::filesystem::create_directories(dataDir, ec);
    // Written aside and renamed, so a crash never leaves half a file.
    const std::string path = settingsPath(dataDir), tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << "quality " << level << "\n";
        if (!out) return false;
    }
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace tv
