#pragma once

namespace tv {

class AssetRegistry;
class TypeRegistry;

// Camera, Light, MeshRenderer, Environment, MaterialLibrary, MeshMerge, TerrainRenderer.
void registerRenderTypes(TypeRegistry& registry);
// Mesh assets from primitive names ("box", "cylinder:8", ...) and Material assets from colour
// and palette names (see Material.h).
void registerRenderAssets(AssetRegistry& assets);

}  // namespace tv
