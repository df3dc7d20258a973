#pragma once
#include <string_view>

#include "platform/core/Behaviour.h"

namespace tv {

class OrbitCamera;

// Switches one orbit camera's dragging on and off; the view area's finger down and up call it.
// Without a camera set in the scene it takes the one on the object named "Camera-4-Orbit".
class DragOrbitCamera : public Behaviour {
public:
    Ref<OrbitCamera> cm;

    static void describe(auto& d) {
        FIELD(d, cm);
        HANDLER(d, EnableDrag);
    }

    void start() override;
    void EnableDrag(bool state);

protected:
    virtual std::string_view cameraObjectName() const { return "Camera-4-Orbit"; }

private:
    Routine findCamera();
};

// The same switch for the trolley's orbit camera, "TralleyCamera".
class DragTrollyOrbitCamera : public DragOrbitCamera {
protected:
    std::string_view cameraObjectName() const override { return "TralleyCamera"; }
};

}  // namespace tv
