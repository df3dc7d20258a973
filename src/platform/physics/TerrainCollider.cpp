/*
 * Points the collision shape at the sibling Terrain's own data without copying it, so that Terrain
 * must outlive any use of the shape.
 */
#include "platform/physics/TerrainCollider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Terrain.h"

namespace tv {

Terrain* TerrainCollider::terrain() const { return gameObject().getComponent<Terrain>(); }

ColliderShape TerrainCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::HeightField;
    const Terrain* t = terrain();
    // Before the Terrain wakes its resolution is 0, and s.terrain keeps its default.
    if (t && t->terrainData().heightmapResolution() >= 2) s.terrain = &t->terrainData();
    return s;
}

}  // namespace tv
