// Live terrain edits: bodies over an edited block wake and drop their stale contacts.
#include <algorithm>
#include <cmath>

#include "platform/physics/detail/Internal.h"

namespace tv::detail {

namespace {
struct WakeOverRect : btBroadphaseAabbCallback {
    WorldImpl& w;
    btCollisionObject* terrain;
    WakeOverRect(WorldImpl& world, btCollisionObject* t) : w(world), terrain(t) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != kKindBody) return true;
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        // Kinematic bodies are not moved by contacts, so they have no support to lose.
        if (b->kinematic) return true;
        o->activate(true);
        // Stale contact points would hold the body over ground that is gone.
        btOverlappingPairCache* cache = w.broadphase.getOverlappingPairCache();
        // No pair exists while the two bounds do not overlap, and a pair has no algorithm until
        // the narrowphase has handled it; either way there are no contacts to drop.
        if (btBroadphasePair* p = cache->findPair(o->getBroadphaseHandle(), terrain->getBroadphaseHandle()))
            if (p->m_algorithm) {
                // The scratch array belongs to the world and getAllContactManifolds appends to it,
                // so it is emptied first; otherwise manifolds of an earlier body would be cleared
                // too.
                w.manifoldScratch.resize(0);
                p->m_algorithm->getAllContactManifolds(w.manifoldScratch);
                for (int i = 0; i < w.manifoldScratch.size(); ++i) w.manifoldScratch[i]->clearManifold();
            }
        return true;
    }
};
}  // namespace

void WorldImpl::terrainEdited(ColliderRec& cr, const TerrainRect& r) {
    const TerrainData* t = cr.shapeDesc.terrain;
    if (!t || !cr.object) return;
    const Vec3 sc = t->heightmapScale();
    const Vec3 corner = cr.rel.p - t->size() * 0.5f;
    // One cell around the rectangle: the triangles touching its edge samples changed too.
    btVector3 lo(corner.x + float(r.x0 - 1) * sc.x, corner.y - 1, corner.z + float(r.z0 - 1) * sc.z);
    // The edited samples end at x0 + width - 1, so this is one cell beyond: x0 = 4 and width = 3
    // edit samples 4 to 6 and search 3 to 7. Vertically the box spans the terrain's full height
    // plus a margin, whatever the new heights are.
    btVector3 hi(corner.x + float(r.x0 + r.width) * sc.x, corner.y + t->size().y + 3,
                 corner.z + float(r.z0 + r.length) * sc.z);
    WakeOverRect cb(*this, cr.object);
    broadphase.aabbTest(lo, hi, cb);
}

// Height of the highest sample under the box from lo to hi, in the space of cr.rel.p. The collider
// must have terrain.
float WorldImpl::terrainTop(const ColliderRec& cr, const btVector3& lo, const btVector3& hi) const {
    const TerrainData* t = cr.shapeDesc.terrain;
    const Vec3 sc = t->heightmapScale();
    const Vec3 corner = cr.rel.p - t->size() * 0.5f;
    const int last = t->heightmapResolution() - 1;
    // Rounding outward takes in the samples around the box: 2.3 to 4.1 cells reads samples 2 to 5.
    // Clamping makes a box beyond the edge read the edge samples.
    const int x0 = std::clamp(int(std::floor((float(lo.x()) - corner.x) / sc.x)), 0, last);
    const int x1 = std::clamp(int(std::ceil((float(hi.x()) - corner.x) / sc.x)), 0, last);
    const int z0 = std::clamp(int(std::floor((float(lo.z()) - corner.z) / sc.z)), 0, last);
    const int z1 = std::clamp(int(std::ceil((float(hi.z()) - corner.z) / sc.z)), 0, last);
    float top = 0;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) top = std::max(top, t->height(x, z));
    return corner.y + top * sc.y;
}

}  // namespace tv::detail
