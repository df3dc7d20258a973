/*
 * Fills the type registry with the render components, and gives the asset registry two providers
 * that make assets from a name alone: meshes from primitive names, materials from colour or
 * palette names.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshMerge.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TerrainRenderer.h"

namespace tv {

void registerRenderTypes(TypeRegistry& r) {
    TV_REGISTER(r, Camera);
    TV_REGISTER(r, Light);
    TV_REGISTER(r, MeshRenderer);
    TV_REGISTER(r, Environment);
    TV_REGISTER(r, MaterialLibrary);
    TV_REGISTER(r, MeshMerge);
    TV_REGISTER(r, TerrainRenderer);
}

void registerRenderAssets(AssetRegistry& assets) {
    assets.setProvider(typeid(Mesh), [](std::string_view name) -> std::shared_ptr<Asset> {
        bool ok = false;
        MeshData data = primitives::fromName(name, &ok);
        // Null reports a name that is no primitive, so no Mesh is made from data that fromName did
        // not accept.
        if (!ok) return nullptr;
        return std::make_shared<Mesh>(std::move(data));
    });
    assets.setProvider(typeid(Material), [](std::string_view name) -> std::shared_ptr<Asset> {
        // Unlike the mesh provider, this one refuses only an empty name; an unknown one still
        // yields a material.
        if (name.empty()) return nullptr;
        if (auto m = materialFromName(name)) return std::make_shared<Material>(*m);
        // A name of the scene's own: grey until a MaterialLibrary colours it.
        return std::make_shared<Material>();
    });
}

}  // namespace tv
