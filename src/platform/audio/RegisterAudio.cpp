#include "platform/audio/RegisterAudio.h"

#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerAudioTypes(TypeRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.add<AudioListener>("AudioListener");
}

namespace {
bool hasRecipe(std::string_view name) {
    if (name == "engine" || name == "horn") return true;  // the synthesiser's two short names
    for (const std::string& n : ClipSynth::names())
        if (n == name) return true;
    return false;
}
}  // namespace

void registerAudioClips(AssetRegistry& assets) {
    // Scenes name many clips they never play (every tractor model has its engine), so a named clip
    // is only a promise: it is synthesised when first heard, or on the worker once a device asks.
    assets.setProvider(typeid(AudioClip), [](std::string_view name) -> std::shared_ptr<Asset> {
        if (!hasRecipe(name)) return nullptr;
        return std::make_shared<AudioClip>(ClipSynth::kSampleRate, [n = std::string(name)] {
            std::shared_ptr<AudioClip> made = ClipSynth::make(n);
            return made ? made->samples() : std::vector<int16_t>{};
        });
    });
}

}  // namespace tv
