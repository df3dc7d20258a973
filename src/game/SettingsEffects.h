#pragma once
// What the settings screen's stored choices do to the engine: fog, view distance, render height,
// colour grade and bloom, the frame counter, the ambience and the two volumes. Applied when a
// scene becomes active and whenever the settings screen changes a choice. The stored quality level
// is not applied here: the engine keeps its own start-up quality until the player chooses one.
#include "platform/core/Engine.h"

namespace tv {

class GameStore;

struct StoredSettings {
    bool ambience = false, frameRate = false, bloom = false, colourGrade = false, fog = false;
    float viewDistance = 0;
    int resolution = 0;  // render height in lines; 0 leaves the resolution set on wake
    float soundVolume = 1, musicVolume = 1;
};

StoredSettings readStoredSettings(const GameStore& store);
void applySettings(Engine& engine, const StoredSettings& s);
// Reads the store and applies it; does nothing in a run without a store.
void applyStoredSettings(Engine& engine);

// Render heights outside this range are kept in the store but not applied.
inline constexpr int kMinRenderHeight = 240, kMaxRenderHeight = 2160;

class SettingsEffects : public EngineService {
public:
    explicit SettingsEffects(Engine& engine) : engine_(engine) {}
    void sceneChanged(Scene& scene) override;

private:
    Engine& engine_;
};

}  // namespace tv
