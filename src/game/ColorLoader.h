#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"
#include "platform/core/Math.h"

namespace tv {


// Puts a tractor's stored paint on its paint material when the tractor starts.
class ColorLoader : public Behaviour {
public:
    std::vector<Color> Colors;
    Material* mat = nullptr;
    std::string CarID;  // the tractor's index in decimal: its paint key is "TruckColor" + this

    static void describe(auto& d) {
        FIELD(d, Colors);
        FIELD(d, mat);
        FIELD(d, CarID);
    }

    void start() override;

    // A loader applies at most this many colours, whatever the length of its list.
    static constexpr int kPaints = 8;
};

}  // namespace tv
