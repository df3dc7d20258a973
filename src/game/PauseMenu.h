#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class AudioDevice;
class GameObject;
class Input;

// Pauses a level: the pause button, losing the player's attention (focus, minimised, background,
// the phone turned upright) and the key help all stop game time and the sound until the player is back. The pause menu
// resumes, restarts, opens the settings or goes home; leaving a level asks first.
class PauseMenu : public Behaviour {
public:
    Ref<GameObject> pausePanel;    // RESUME, RESTART, SETTINGS, HOME
    Ref<GameObject> settingsPanel;
    Ref<GameObject> confirmHome;   // "leave the level?" YES / NO
    Ref<GameObject> help;          // the key help; the game waits while it is shown
    Ref<GameObject> drivePanel;    // pausing on focus loss only matters while driving

    static void describe(auto& d) {
        FIELD(d, pausePanel);
        FIELD(d, settingsPanel);
        FIELD(d, confirmHome);
        FIELD(d, help);
        FIELD(d, drivePanel);
        HANDLER(d, Pause);
        HANDLER(d, Resume);
        HANDLER(d, Restart);
        HANDLER(d, OpenSettings);
        HANDLER(d, CloseSettings);
        HANDLER(d, AskHome);
        HANDLER(d, CancelHome);
        HANDLER(d, ConfirmHome);
    }

    void start() override;
    void update() override;
    void onDisable() override;

    void Pause();
    void Resume();
    void Restart();
    void OpenSettings();
    void CloseSettings();
    void AskHome();
    void CancelHome();
    void ConfirmHome();

    bool paused() const { return holding_; }

private:
    bool menuOpen() const;
    void hold(bool on);

    Input* input_ = nullptr;
    bool holding_ = false;
    bool askedFromMenu_ = false;
};

}  // namespace tv
