#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace tv {

class Mesh;

// Merges the renderers below this object into one mesh per material (and shadow setting), so
// scenery built from many primitives (fences, tree belts, barns) costs one draw each. It happens
// before the first frame is drawn; the merged renderers are disabled, their objects stay, and the
// merged meshes hang under this object as "Merged" children. For things that never move.
// See-through parts are left alone: they are drawn back to front one by one.
class MeshMerge : public Component {
public:
    bool includeInactive = false;  // merge renderers on hidden objects too
    // Above 0, parts are merged only with those whose centres lie in the same square of this
    // many metres (on this object's x and z), so a wide group (a level's scenery) still leaves
    // out of the view what is out of sight, and a merged mesh takes only the lamps near it.
    float cellSize = 0;

    static void describe(auto& d) {
        FIELD(d, includeInactive);
        FIELD(d, cellSize);
    }

    bool merged() const { return done_; }
    // Does the merge now (the render system calls it before drawing); once.
    void merge();

    void onEnable() override;
    void onDisable() override;

private:
    bool done_ = false;
    std::vector<std::shared_ptr<Mesh>> meshes_;
};

}  // namespace tv
