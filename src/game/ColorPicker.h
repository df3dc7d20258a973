#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace tv {

// The paint buttons of the garage: store the colour for the current tractor and show it on the
// tractor on the stand.
class ColorPicker : public Behaviour {
public:
    std::vector<Color> Colors;

    static void describe(auto& d) {
        FIELD(d, Colors);
        HANDLER(d, SetColor);
    }

    void SetColor(int id);
};

}  // namespace tv
