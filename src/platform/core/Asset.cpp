/*
 * Keeps assets, providers and file decoders in separate maps keyed by type. A lookup returns a
 * stored asset first; otherwise the type's provider makes one, which is stored so that repeated
 * requests share it. Decoders are just held for whoever loads files.
 */
#include "platform/core/Asset.h"

namespace tv {

void AssetRegistry::add(std::type_index type, std::string name, std::shared_ptr<Asset> asset) {
    if (asset) asset->setAssetName(name);
    // A null asset is stored too: find then returns null for that name without asking the
    // provider.
    assets_[{type, std::move(name)}] = std::move(asset);
}

void AssetRegistry::setProvider(std::type_index type, Provider p) { providers_[type] = std::move(p); }

void AssetRegistry::setFileDecoder(std::type_index type, FileDecoder d) { decoders_[type] = std::move(d); }

const AssetRegistry::FileDecoder* AssetRegistry::fileDecoder(std::type_index type) const {
    auto it = decoders_.find(type);
    return it == decoders_.end() ? nullptr : &it->second;
}

Asset* AssetRegistry::findExisting(std::type_index type, std::string_view name) const {
    auto it = assets_.find(std::make_pair(type, std::string(name)));
    return it == assets_.end() ? nullptr : it->second.get();
}

Asset* AssetRegistry::find(std::type_index type, std::string_view name) {
    auto key = std::make_pair(type, std::string(name));
    auto it = assets_.find(key);
    if (it != assets_.end()) return it->second.get();
    auto p = providers_.find(type);
    if (p == providers_.end()) return nullptr;
    auto made = p->second(name);
    // A null result is not stored, so the next request asks the provider again.
    if (!made) return nullptr;
    made->setAssetName(std::string(name));
    Asset* raw = made.get();
    assets_[std::move(key)] = std::move(made);
    return raw;
}

}  // namespace tv
