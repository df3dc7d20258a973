#pragma once
#include <string>

#include "platform/core/Component.h"

namespace tv {

// Lets a desktop player press the UI object it sits on with a key or a gamepad button: while held the
// object is pressed exactly as by a finger on it (buttons tint, axis buttons hold their axis, the
// relay's handlers run), and letting go clicks it. Names as Keys.h reads them ("W", "Space", "Up";
// gamepad "A", "RightShoulder"); empty for none. Names are read when the component is enabled.
class KeyBinding : public Component {
public:
    std::string key;
    std::string gamepadButton;

    static void describe(Describe<KeyBinding>& d);

    int keyCode() const { return keyCode_; }
    int gamepadCode() const { return padCode_; }
    // Reads the names again (after changing them in code).
    void resolve();

    void onEnable() override;
    void onDisable() override;

private:
    int keyCode_ = 0;
    int padCode_ = -1;
};

}  // namespace tv
