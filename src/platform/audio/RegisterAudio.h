#pragma once

namespace tv {

class AssetRegistry;
class TypeRegistry;

/// AudioSource and AudioListener.
void registerAudioTypes(TypeRegistry& registry);

/// Makes every synthesised clip (see ClipSynth) available by name, built on first request.
void registerAudioClips(AssetRegistry& assets);

}  // namespace tv
