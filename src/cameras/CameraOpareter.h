#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// The camera button: each face moves to the next camera of the cycle follow, driver, orbit by
// showing and hiding the camera objects and the button faces. The visible objects are the state.
// A level with a trolley adds a fourth, the trolley's own orbit, after the tractor's: set both
// TralleyCamButton and TralleyCamera for it.
class CameraOpareter : public Behaviour {
public:
    Ref<GameObject> FallowCameraButton;
    Ref<GameObject> DriverCamButton;
    Ref<GameObject> OrbitCamButton;
    Ref<GameObject> OrbitCamleftRotate;
    Ref<GameObject> OrbitCamRightRotate;
    Ref<GameObject> FallowCamera;
    Ref<GameObject> DriverCamera;
    Ref<GameObject> OrbitCamera;
    Ref<GameObject> TralleyCamButton;
    Ref<GameObject> TralleyCamera;

    static void describe(auto& d) {
        FIELD(d, FallowCameraButton);
        FIELD(d, DriverCamButton);
        FIELD(d, OrbitCamButton);
        FIELD(d, OrbitCamleftRotate);
        FIELD(d, OrbitCamRightRotate);
        FIELD(d, FallowCamera);
        FIELD(d, DriverCamera);
        FIELD(d, OrbitCamera);
        FIELD(d, TralleyCamButton);
        FIELD(d, TralleyCamera);
        HANDLER(d, onpressedFallowCamButton);
        HANDLER(d, onpressedDriverCamButton);
        HANDLER(d, onpressedOrbitCamButton);
        HANDLER(d, onpressedTralleyCamButton);
    }

    void onpressedFallowCamButton();
    void onpressedDriverCamButton();
    void onpressedOrbitCamButton();
    void onpressedTralleyCamButton();
};

}  // namespace tv
