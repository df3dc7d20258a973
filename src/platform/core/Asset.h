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
class AssetRegistry {
public:
    using Provider = std::function<std::shared_ptr<Asset>(std::string_view name)>;

    void add(std::type_index type, std::string name, std::shared_ptr<Asset> asset);
    void setProvider(std::type_index type, Provider p);
    Asset* find(std::type_index type, std::string_view name);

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
};

}  // namespace tv
