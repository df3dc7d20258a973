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
class MeshMerge : public Component {
public:
    bool includeInactive = false;  // merge renderers on hidden objects too

    static void describe(auto& d) { FIELD(d, includeInactive); }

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
