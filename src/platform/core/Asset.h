#pragma once
// Shared resources (meshes, materials, clips, fonts) that scenes refer to by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace tv {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetName() const { return assetName_; }
    void setAssetName(std::string n) { assetName_ = std::move(n); }

private:
    std::string assetName_;
};

// Assets by (type, name). A provider makes assets of one type on first request (primitive meshes,
// synthesised clips), so scenes can name them without a file per asset.
//
// A type with a file decoder is named by a content path instead ("terrain/hills.png"): the scene
// loader reads that file from its own content and decodes it once; later loads reuse the asset.
class AssetRegistry {
public:
    using Provider = std::function<std::shared_ptr<Asset>(std::string_view name)>;
    // The decoded asset, or null with the reason in `error`.
    using FileDecoder = std::function<std::shared_ptr<Asset>(std::string_view bytes, std::string& error)>;

    void add(std::type_index type, std::string name, std::shared_ptr<Asset> asset);
    void setProvider(std::type_index type, Provider p);
    Asset* find(std::type_index type, std::string_view name);
    void setFileDecoder(std::type_index type, FileDecoder d);
    const FileDecoder* fileDecoder(std::type_index type) const;
    // An asset already made or added, without asking a provider.
    Asset* findExisting(std::type_index type, std::string_view name) const;

    template <class T>
    T* find(std::string_view name) { return static_cast<T*>(find(typeid(T), name)); }
    template <class T>
    void add(std::string name, std::shared_ptr<T> a) {
        a->setAssetName(name);
        add(typeid(T), std::move(name), std::move(a));
    }

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>, std::less<>> assets_;
    std::map<std::type_index, Provider> providers_;
    std::map<std::type_index, FileDecoder> decoders_;
};

}  // namespace tv
