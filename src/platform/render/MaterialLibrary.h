#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

// Gives named materials their colours when it wakes: entry i sets material `names[i]` to
// `colors[i]` and `emissives[i]` (black when the list is shorter). Renderers anywhere in the
// scene that name the same material share it, whichever loads first.
class MaterialLibrary : public Component {
public:
    std::vector<std::string> names;
    std::vector<Color> colors;
    std::vector<Color> emissives;

    static void describe(auto& d) {
        FIELD(d, names);
        FIELD(d, colors);
        FIELD(d, emissives);
    }

    void awake() override;
};

}  // namespace tv
