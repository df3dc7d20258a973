/*
 * Keeps the settings widgets, the store and the engine in step. start fills the widgets from the
 * store. After that each handler writes its choice to the store first and then calls applied(),
 * which reads the whole store back and sends it to the engine, so a value that was not stored does
 * not get through that way. Toggles take a detour through a routine that saves at the end of the
 * frame. Quality goes to Application directly, because applied() does not carry it.
 */
#include "game/Settings.h"

#include "game/SettingsEffects.h"
#include "game/StorageKeys.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace tv {

// The ids have gaps, and callers treat null as "leave the text alone", so an id such as 4 can be
// stored while the label keeps its former words.
const char* Settings::qualityLabel(int id) {
    switch (id) {
        case 0: return "Fastest";
        case 3: return "Good";
        case 5: return "Fantastic";
        default: return nullptr;
    }
}

const char* Settings::resolutionLabel(int id) {
    switch (id) {
        case 506: return "506";
        case 720: return "720P";
        case 1080: return "1080P";
        default: return nullptr;
    }
}

const char* Settings::controlLabel(int id) {
    switch (id) {
        case 0: return "Wheel";
        case 1: return "Arrows";
        case 3: return "Tilt";
        default: return nullptr;
    }
}

void Settings::ShowControl() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv || !controlState) return;
    // Nothing stored reads 0, the wheel, which is also what the driving screen then shows.
    if (const char* label = controlLabel(GameStore(*kv).getInt(StoreKey::ControlType))) controlState->setText(label);
}

void Settings::start() {
    KeyValueStore* kv = GameStore::of(engine());
    // Without a store the widgets, labels and bloom notice all stay untouched, since the return
    // comes before showBloomAvailability too.
    if (!kv) {
        logWarning("Settings: no store in this run; the screen shows the editor's values");
        return;
    }
    GameStore store(*kv);
    // Shown without calling the widgets' handlers: opening the screen must not write anything.
    auto show = [&](Toggle* t, StoreKey k) {
        if (t) t->setIsOnWithoutNotify(store.isOn(k));
    };
    show(AmbientSound, StoreKey::AmbientSound);
    show(fog, StoreKey::Fog);
    show(ShowFPS, StoreKey::ShowFPS);
    show(Bloom, StoreKey::Bloom);
    show(amplifyColor, StoreKey::AmplifyColor);
    if (viewDistance) viewDistance->setValueWithoutNotify(store.getFloat(StoreKey::ViewDistance));
    if (soundVolume) soundVolume->setValueWithoutNotify(store.getFloat(StoreKey::SoundVolume));
    if (musicVolume) musicVolume->setValueWithoutNotify(store.getFloat(StoreKey::MusicVolume));

    if (const char* label = qualityLabel(store.getInt(StoreKey::Quality)); label && qualityState)
        qualityState->setText(label);

    const int resolution = store.getInt(StoreKey::Resolution);
    // 0 is what an unset resolution reads as, so the first opening stores 720 as the choice. start
    // does not call applied(), so that height reaches the engine the next time the stored settings
    // are applied.
    if (resolution == 0) {
        store.setInt(StoreKey::Resolution, 720);
        if (resolutionState) resolutionState->setText("720P");
    } else if (const char* label = resolutionLabel(resolution); label && resolutionState) {
        resolutionState->setText(label);
    }
    ShowControl();
    showBloomAvailability();
}

void Settings::showBloomAvailability() {
    const RenderService* rs = engine().service<RenderService>();
    // A run without a RenderService counts as having no bloom: the toggle goes inert and the
    // notice shows.
    const bool available = rs && rs->bloomAvailable();
    // The stored choice stays as it is: it acts again wherever the glow can be drawn.
    if (Bloom) Bloom->interactable = available;
    if (bloomUnavailable) bloomUnavailable->setActive(!available);
}

// The toggle is read after the wait, so what gets stored is its state at the end of the frame,
// even if it flipped more than once before then. The store is looked up after the wait as well.
Routine Settings::saveToggleAtEndOfFrame(Toggle* toggle, int key) {
    co_await endOfFrame();
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv || !toggle) co_return;
    GameStore(*kv).setOn(StoreKey(key), toggle->isOn);
    applied();
}

// Only starts the routine: when a toggle handler returns, the choice is not yet in the store.
void Settings::startSave(const char* name, Toggle* toggle, int key) {
    startRoutine(name, saveToggleAtEndOfFrame(toggle, key));
}

// Each handler must pair its own widget with that widget's key, the same pairs start uses to show
// them; a mismatch would save one setting under another.
void Settings::Set_AmbientSound() { startSave("AmbiantSound_Save", AmbientSound, int(StoreKey::AmbientSound)); }
void Settings::SetFPS() { startSave("ShowFPS_Save", ShowFPS, int(StoreKey::ShowFPS)); }
void Settings::SetBloom() { startSave("Bloom_Save", Bloom, int(StoreKey::Bloom)); }
void Settings::SetAmplifyColor() { startSave("AmplifyColor_Save", amplifyColor, int(StoreKey::AmplifyColor)); }
void Settings::SetFog() { startSave("Fog_Save", fog, int(StoreKey::Fog)); }

// The level is set even in a run without a store, and an id with no label is still stored and
// applied. setQualityLevel has to come before showBloomAvailability, which asks the renderer what
// the new level allows.
void Settings::SetQualityLevel(int id) {
    if (KeyValueStore* kv = GameStore::of(engine())) GameStore(*kv).setInt(StoreKey::Quality, id);
    if (Application* app = engine().service<Application>()) app->setQualityLevel(id, false);
    if (const char* label = qualityLabel(id); label && qualityState) qualityState->setText(label);
    // What the quality level allows (bloom, say) may have changed.
    applied();
    showBloomAvailability();
}

// The write must precede applied(), which takes the height from the store and not from id. Without
// a store the label changes but the render height does not.
void Settings::SetResolution(int id) {
    if (KeyValueStore* kv = GameStore::of(engine())) GameStore(*kv).setInt(StoreKey::Resolution, id);
    if (const char* label = resolutionLabel(id); label && resolutionState) resolutionState->setText(label);
    applied();
}

// The slider's value is stored as it stands; applySettings does the limiting, so the store may
// hold a value the renderer is not given.
void Settings::SaveViewDistance() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv || !viewDistance) return;
    GameStore(*kv).setFloat(StoreKey::ViewDistance, viewDistance->value);
    applied();
}

void Settings::SaveSoundVolume() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv || !soundVolume) return;
    GameStore(*kv).setFloat(StoreKey::SoundVolume, soundVolume->value);
    applied();
}

void Settings::SaveMusicVolume() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv || !musicVolume) return;
    GameStore(*kv).setFloat(StoreKey::MusicVolume, musicVolume->value);
    applied();
}

// Sends all the stored settings again, not just the changed one, so the handlers need not know
// which service a choice belongs to.
void Settings::applied() { applyStoredSettings(engine()); }

}  // namespace tv
