#pragma once
#include <memory>

namespace tv {

class AssetRegistry;
class ClipBook;
class TypeRegistry;

/// AudioSource and AudioListener.
void registerAudioTypes(TypeRegistry& registry);

/// Makes every clip of `book` available by name, each made on first request.
void registerAudioClips(AssetRegistry& assets, std::shared_ptr<const ClipBook> book);

}  // namespace tv
