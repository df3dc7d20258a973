#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace tv {

// The settings screen: five toggles, quality and resolution buttons, the view distance and the
// two volumes, every choice kept in the store. Each change also reaches the engine at once
// (SettingsEffects), so a toggle always does what it says.
class Settings : public Behaviour {
public:
    Ref<Toggle> AmbientSound;
    Ref<Toggle> ShowFPS;
    Ref<Toggle> Bloom;
    Ref<Toggle> amplifyColor;
    Ref<Toggle> fog;
    Ref<Text> resolutionState;
    Ref<Text> qualityState;
    Ref<Slider> viewDistance;
    Ref<Slider> soundVolume;
    Ref<Slider> musicVolume;
    // The steering choice (stored by the ControllSelection its buttons also call) and its label.
    Ref<Text> controlState;
    // Shown, and the bloom toggle made inert, where the renderer draws no glow at this quality.
    Ref<GameObject> bloomUnavailable;

    static void describe(auto& d) {
        FIELD(d, AmbientSound);
        FIELD(d, ShowFPS);
        FIELD(d, Bloom);
        FIELD(d, amplifyColor);
        FIELD(d, fog);
        FIELD(d, resolutionState);
        FIELD(d, qualityState);
        FIELD(d, viewDistance);
        FIELD(d, soundVolume);
        FIELD(d, musicVolume);
        FIELD(d, controlState);
        FIELD(d, bloomUnavailable);
        HANDLER(d, Set_AmbientSound);
        HANDLER(d, SetFPS);
        HANDLER(d, SetBloom);
        HANDLER(d, SetAmplifyColor);
        HANDLER(d, SetFog);
        HANDLER(d, SetQualityLevel);
        HANDLER(d, SetResolution);
        HANDLER(d, SaveViewDistance);
        HANDLER(d, SaveSoundVolume);
        HANDLER(d, SaveMusicVolume);
        HANDLER(d, ShowControl);
    }

    void start() override;

    void Set_AmbientSound();
    void SetFPS();
    void SetBloom();
    void SetAmplifyColor();
    void SetFog();
    void SetQualityLevel(int id);
    void SetResolution(int id);
    void SaveViewDistance();
    void SaveSoundVolume();
    void SaveMusicVolume();
    // Shows the stored steering choice; bound after the choice buttons' SelectControl.
    void ShowControl();

    // The label of a stored value, or null for a value the screen does not name.
    static const char* qualityLabel(int id);
    static const char* resolutionLabel(int id);
    static const char* controlLabel(int id);

private:
    Routine saveToggleAtEndOfFrame(Toggle* toggle, int key);
    void startSave(const char* name, Toggle* toggle, int key);
    void applied();
    void showBloomAvailability();
};

}  // namespace tv
