/*
 * Carries the stored choices from the store, through a StoredSettings, to the renderer, the
 * application and the audio device. Each service is looked up separately, so a run lacking one
 * still sets up the others. A scene change and the settings screen both go through
 * applyStoredSettings, which sends every value again.
 */
#include "game/SettingsEffects.h"

#include "game/StorageKeys.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioDevice.h"
#include "platform/render/RenderService.h"

namespace tv {

StoredSettings readStoredSettings(const GameStore& store) {
    StoredSettings s;
    s.ambience = store.isOn(StoreKey::AmbientSound);
    s.frameRate = store.isOn(StoreKey::ShowFPS);
    s.bloom = store.isOn(StoreKey::Bloom);
    s.colourGrade = store.isOn(StoreKey::AmplifyColor);
    s.fog = store.isOn(StoreKey::Fog);
    s.viewDistance = store.getFloat(StoreKey::ViewDistance);
    s.resolution = store.getInt(StoreKey::Resolution);
    s.soundVolume = store.getFloat(StoreKey::SoundVolume);
    s.musicVolume = store.getFloat(StoreKey::MusicVolume);
    return s;
}

void applySettings(Engine& engine, const StoredSettings& s) {
    if (RenderService* render = engine.service<RenderService>()) {
        DisplayOptions d;
        d.fog = s.fog;
        // Zero, negative and NaN values all come out as 0.
        d.viewDistance = s.viewDistance > 0 ? s.viewDistance : 0;
        d.bloom = s.bloom;
        d.colourGrade = s.colourGrade;
        d.showFrameRate = s.frameRate;
        render->setDisplayOptions(d);
    }
    // An unset resolution of 0 falls below kMinRenderHeight, so the current height stays; 720
    // passes.
    if (Application* app = engine.service<Application>())
        if (s.resolution >= kMinRenderHeight && s.resolution <= kMaxRenderHeight) app->setRenderHeight(s.resolution);
    if (AudioDevice* audio = engine.service<AudioDevice>()) {
        // Ambience is set apart from these two, so switching it off leaves effects and music as
        // they are.
        audio->setGroupVolume(AudioSource::Group::Effects, s.soundVolume);
        audio->setGroupVolume(AudioSource::Group::Music, s.musicVolume);
        // There is no music track: the farm's ambience is the background, under the music volume.
        audio->setGroupVolume(AudioSource::Group::Ambience, s.ambience ? s.musicVolume : 0.f);
    }
}

void applyStoredSettings(Engine& engine) {
    if (KeyValueStore* kv = GameStore::of(engine)) applySettings(engine, readStoredSettings(GameStore(*kv)));
}

void SettingsEffects::sceneChanged(Scene&) { applyStoredSettings(engine_); }

}  // namespace tv
