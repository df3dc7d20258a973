#pragma once
// Advertising identifiers: one for the application, one interstitial unit per advert moment.
namespace tv::ads {

inline constexpr const char* kAppId = "tillverra-android-app";
inline constexpr const char* kStartUnitId = "tillverra-interstitial-start";
inline constexpr const char* kEndOfLevelUnitId = "tillverra-interstitial-level-end";

}  // namespace tv::ads
