#include "cameras/CameraOpareter.h"

#include <initializer_list>

#include "platform/core/GameObject.h"

namespace tv {

namespace {
void setAll(std::initializer_list<GameObject*> objects, bool active) {
    for (GameObject* o : objects)
        if (o) o->setActive(active);
}
}  // namespace

// Hide first, then show, so a camera never shares the screen with the one it replaces.
void CameraOpareter::onpressedFallowCamButton() {
    setAll({FallowCameraButton, FallowCamera, OrbitCamButton, OrbitCamleftRotate, OrbitCamRightRotate, OrbitCamera,
            TralleyCamButton, TralleyCamera},
           false);
    setAll({DriverCamButton, DriverCamera}, true);
}

void CameraOpareter::onpressedDriverCamButton() {
    setAll({FallowCameraButton, FallowCamera, DriverCamButton, DriverCamera}, false);
    setAll({OrbitCamButton, OrbitCamleftRotate, OrbitCamRightRotate, OrbitCamera}, true);
}

void CameraOpareter::onpressedOrbitCamButton() {
    if (TralleyCamButton && TralleyCamera) {
        // The turn buttons stay: they turn the trolley's orbit as well.
        setAll({DriverCamButton, DriverCamera, OrbitCamButton, OrbitCamera}, false);
        setAll({TralleyCamButton, TralleyCamera}, true);
        return;
    }
    setAll({DriverCamButton, DriverCamera, OrbitCamButton, OrbitCamleftRotate, OrbitCamRightRotate, OrbitCamera},
           false);
    setAll({FallowCameraButton, FallowCamera}, true);
}

void CameraOpareter::onpressedTralleyCamButton() {
    setAll({TralleyCamButton, TralleyCamera, OrbitCamleftRotate, OrbitCamRightRotate}, false);
    setAll({FallowCameraButton, FallowCamera}, true);
}

}  // namespace tv
