#include "platform/audio/RegisterAudio.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerAudioTypes(TypeRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
    registry.add<AudioListener>("AudioListener");
}

void registerAudioClips(AssetRegistry& assets) {
    assets.setProvider(typeid(AudioClip), [](std::string_view name) -> std::shared_ptr<Asset> { return ClipSynth::make(name); });
}

}  // namespace tv
