/*
 * Replacing the data also refreshes the bounds and advances the version.
 */
#include "platform/render/Mesh.h"

namespace tv {

void Mesh::setData(MeshData data) {
    data_ = std::move(data);
    bounds_ = data_.bounds();
    ++version_;
}

}  // namespace tv
