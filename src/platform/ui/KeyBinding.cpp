/*
 * Turns the key and button names into codes on enable, then registers the binding with the scene's
 * UiSystem until disable.
 */
#include "platform/ui/KeyBinding.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Keys.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void KeyBinding::describe(Describe<KeyBinding>& d) {
    FIELD(d, key);
    FIELD(d, gamepadButton);
}

void KeyBinding::resolve() {
    keyCode_ = key.empty() ? Key::None : keyFromName(key);
    padCode_ = gamepadButton.empty() ? -1 : gamepadButtonFromName(gamepadButton);
    // An empty name means none and stays silent; an unknown one is only warned about, and onEnable
    // still registers the binding.
    if (!key.empty() && keyCode_ == Key::None) logWarning("key binding: unknown key \"" + key + "\"");
    if (!gamepadButton.empty() && padCode_ < 0)
        logWarning("key binding: unknown gamepad button \"" + gamepadButton + "\"");
}

void KeyBinding::onEnable() {
    resolve();
    scene().system<UiSystem>().addKeyBinding(this);
}

void KeyBinding::onDisable() {
    if (auto* ui = scene().findSystem<UiSystem>()) ui->removeKeyBinding(this);
}

}  // namespace tv
