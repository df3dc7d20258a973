/*
 * Holds the quality table, built on first call and shared by reference; a row's position is its
 * level number.
 */
#include "platform/render/Quality.h"

namespace tv {

const std::vector<QualityLevel>& qualityLevels() {
    // Values follow QualityLevel's field order. Rows that stop before glow get kNoGlow.
    static const std::vector<QualityLevel> levels = {
        {"Fastest", 0.5f, 0, 1, 0, 0, 150, 0.35f},
        {"Fast", 0.75f, 0, 1, 0, 0, 220, 0.5f},
        {"Simple", 1.0f, 0, 1, 0, 0, 300, 0.75f},
        {"Good", 1.0f, 1024, 1, 50, 0, 400, 0.75f, QualityLevel::kGlowOnGpu},
        {"Beautiful", 1.0f, 2048, 4, 70, 2, 600, 1.25f, QualityLevel::kGlow},
        {"Fantastic", 1.0f, 2048, 9, 90, 4, 900, 2.f, QualityLevel::kGlow},
    };
    return levels;
}

}  // namespace tv
