#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

// A light source. The first enabled directional light is the sun (and casts the shadow map);
// point and spot lights reach `range` metres, spot lights shine along the object's forward axis.
// Gameplay switches lamps by `intensity` (0 = dark) and by the enabled flag.
class Light : public Component {
public:
    enum class Type { Directional, Point, Spot };

    Type type = Type::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // full cone angle, degrees
    bool shadows = true;   // the sun only

    static void describe(auto& d) {
        ENUM_FIELD(d, type, "Directional", "Point", "Spot");
        FIELD(d, color);
        FIELD(d, intensity).range(0, 1e3);
        FIELD(d, range).range(0, 1e5);
        FIELD(d, spotAngle).range(0, 179);
        FIELD(d, shadows);
    }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace tv
