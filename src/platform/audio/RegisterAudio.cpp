#include "platform/audio/RegisterAudio.h"

#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipBook.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerAudioTypes(TypeRegistry& registry) {
    TV_REGISTER(registry, AudioSource);
    TV_REGISTER(registry, AudioListener);
}

void registerAudioClips(AssetRegistry& assets, std::shared_ptr<const ClipBook> book) {
    // Scenes name many clips they never play, so a named clip is only a promise: it is made when
    // first heard, or on the worker once a device asks.
    assets.setProvider(typeid(AudioClip), [book = std::move(book)](std::string_view name) -> std::shared_ptr<Asset> {
        return book ? book->makeLazily(name) : nullptr;
    });
}

}  // namespace tv
