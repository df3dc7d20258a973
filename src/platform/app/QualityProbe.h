#pragma once
// Picks the graphics level that holds 60 frames a second on this machine from the first frames
// it draws: it starts at the default level, steps down while a level misses the budget, and steps
// up while the default leaves more than half of it unused. Menus cost less than levels in play,
// so a level only counts as holding when it leaves a margin; a level that draws shadows leaves a
// wider one, as their cost grows with a scene's ground and casters far more than the rest does.
#include <string>
#include <vector>

namespace tv {

class QualityProbe {
public:
    QualityProbe(int startLevel, int levelCount);
    // `shadowed[i]`: level i draws shadows (levels past the list's end do not).
    QualityProbe(int startLevel, int levelCount, std::vector<bool> shadowed);
    // One frame's time (work and drawing, milliseconds) at the current level; returns the level to
    // draw the next frame at.
    int frame(double ms);
    bool done() const { return done_; }
    int level() const { return level_; }
    // Median of the last level measured.
    double lastMedianMs() const { return lastMedian_; }

    static constexpr int kWarmupFrames = 8;   // shaders, buffers and targets settle after a change
    static constexpr int kSampleFrames = 16;
    static constexpr double kBudgetMs = 1000.0 / 60.0;
    static constexpr double kHoldShare = 0.8;  // of the budget, for a level to count as holding
    // The same for a level with shadows: "Good" held the menu's 0.8 (13.3 ms) on a CPU rasteriser
    // and then took 18.6 ms a frame in the levels' play, 1.4 times as much.
    static constexpr double kShadowHoldShare = 0.55;
    static constexpr double kRaiseShare = 0.4; // below this share the next level up is tried

    // The level kept in the engine settings file of a data folder, or -1 when there is none.
    static int readStored(const std::string& dataDir, int levelCount);
    static bool writeStored(const std::string& dataDir, int level);
    static std::string settingsPath(const std::string& dataDir);

private:
    int level_, count_;
    int seen_ = 0;
    bool dropped_ = false, raised_ = false, done_ = false;
    double lastMedian_ = 0;
    std::vector<double> samples_;
    std::vector<bool> shadowed_;
};

}  // namespace tv
