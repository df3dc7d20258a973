#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Asset.h"
#include "platform/core/MeshData.h"

namespace tv {

// Whatever a backend keeps on the GPU for an asset; freed with the asset.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

// A triangle mesh asset. Primitive meshes come from the asset registry by name ("box",
// "cylinder:8", ...); code may build others (merged scenery) and add them under its own name.
class Mesh : public Asset {
public:
    Mesh() = default;
    explicit Mesh(MeshData data) { setData(std::move(data)); }

    const MeshData& data() const { return data_; }
    // Replaces the triangles; the backend re-uploads on the next draw.
    void setData(MeshData data);
    // Local-space bounding box.
    const Bounds& bounds() const { return bounds_; }
    uint32_t version() const { return version_; }

    GpuResource* gpu() const { return gpu_.get(); }
    void setGpu(std::unique_ptr<GpuResource> g) const { gpu_ = std::move(g); }

private:
    MeshData data_;
    Bounds bounds_;
    uint32_t version_ = 0;
    mutable std::unique_ptr<GpuResource> gpu_;
};

}  // namespace tv
