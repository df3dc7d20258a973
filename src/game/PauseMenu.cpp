#include "game/PauseMenu.h"

#include "game/GameScenes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace tv {

namespace {
void show(GameObject* o, bool on) {
    if (o) o->setActive(on);
}
bool shown(const GameObject* o) { return o && o->activeInHierarchy(); }
}  // namespace

void PauseMenu::start() { input_ = &Input::of(engine()); }

bool PauseMenu::menuOpen() const { return shown(pausePanel) || shown(settingsPanel) || shown(confirmHome); }

void PauseMenu::hold(bool on) {
    // Apart from the advert's time scale, so neither can start the game the other stopped.
    engine().time().paused = on;
    if (on != holding_)
        if (AudioDevice* audio = engine().service<AudioDevice>()) audio->setVolume(on ? 0.f : 1.f);
    holding_ = on;
}

void PauseMenu::update() {
    // Turned upright, the drive is hidden under the notice to turn the phone: as good as away.
    const Vec2 screen = UiSystem::screenSizeOf(scene());
    const bool upright = screen.y > screen.x;
    if (input_ && (input_->focusLost() || upright) && shown(drivePanel) && !menuOpen()) Pause();
    const bool want = menuOpen() || shown(help);
    if (want != holding_) hold(want);
}

void PauseMenu::onDisable() {
    // A scene change or a hidden canvas must never leave the game stopped or silent.
    if (holding_) hold(false);
}

void PauseMenu::Pause() {
    show(pausePanel, true);
    hold(true);
}

void PauseMenu::Resume() {
    show(pausePanel, false);
    show(settingsPanel, false);
    show(confirmHome, false);
    hold(shown(help));
}

void PauseMenu::Restart() {
    hold(false);
    engine().loadScene(scene().name());
}

void PauseMenu::OpenSettings() {
    show(pausePanel, false);
    show(settingsPanel, true);
    hold(true);
}

void PauseMenu::CloseSettings() {
    show(settingsPanel, false);
    show(pausePanel, true);
}

void PauseMenu::AskHome() {
    askedFromMenu_ = shown(pausePanel);
    show(pausePanel, false);
    show(confirmHome, true);
    hold(true);
}

void PauseMenu::CancelHome() {
    // Back to where the question came from: the pause menu, or straight back to driving.
    show(confirmHome, false);
    show(pausePanel, askedFromMenu_);
}

void PauseMenu::ConfirmHome() {
    hold(false);
    engine().loadScene(kHomeScene);
}

}  // namespace tv
