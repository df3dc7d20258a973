#pragma once
// Automation script commands that drive the UI and input the way a player would. The script runner
// offers these beside its own:
//
//   press PATH          hold a UI object down (as a finger on its centre, no hit test)
//   release PATH        let it go; a click if it was pressed
//   tap PATH            press and release at once
//   touch X Y           a finger taps the screen at pixel (X, Y), bottom-left origin, hit tested
//   finger-down ID X Y  finger ID goes down (several may be down at once)
//   finger-move ID X Y
//   finger-up ID X Y
//   touch-down ID X Y   the same three under the names touch-down, touch-move, touch-up
//   touch-move ID X Y
//   touch-up ID X Y
//   expect-focus PATH   the arrow keys' and gamepad's focus shows on PATH ("none": no focus shows)
//
// PATH is the object's path from the scene root, "Menu/Play".
#include <string>
#include <vector>

#include "platform/core/ModuleCommand.h"

namespace tv {

const ModuleCommands& uiCommands();

// Hooks for the runner's own "axis" and "key-down"/"key-up" commands. False for an unknown axis or key.
bool setAxisByName(Engine& engine, const std::string& axis, float value);
bool pushKeyByName(Engine& engine, const std::string& key, bool down);
// And "pad-down"/"pad-up" (a gamepad button, "A", "Start", "DPadLeft"...) and "pad-axis" ("LeftX",
// "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"), as a connected gamepad sends them.
bool pushGamepadButtonByName(Engine& engine, const std::string& button, bool down);
bool pushGamepadAxisByName(Engine& engine, const std::string& axis, float value);

}  // namespace tv
