#pragma once
// Tags and names the mission triggers test, exactly and case-sensitively.
namespace tv::mission {

inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kTrailerTag = "Trailer";
inline constexpr const char* kUnloadTag = "Trallyunload";
inline constexpr const char* kRotavatorTag = "Rotavator";
inline constexpr const char* kCultivatorTag = "Cultivator";
inline constexpr const char* kGameOverTag = "GameOver";
inline constexpr const char* kParkingAreaName = "Tractor parking area";

// How long the goal waits between the tractor's arrival and the mission-complete panel.
inline constexpr double kCompleteDelay = 2.0;

}  // namespace tv::mission
