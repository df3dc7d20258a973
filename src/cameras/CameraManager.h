#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Camera.h"

namespace tv {

// A second camera switcher: cameras found by name at start, one enabled at a time.
class CameraManager : public Behaviour {
public:
    std::vector<Ref<Camera>> Cams;
    std::vector<std::string> camerasName;
    bool canChangeCamera = false;

    static void describe(auto& d) {
        FIELD(d, Cams);
        FIELD(d, camerasName);
        FIELD(d, canChangeCamera);
        HANDLER(d, NextCam);
        HANDLER(d, ActivateCam);
    }

    void start() override;

    void NextCam();
    void ActivateCam(int index);

    int cameraId() const { return CameraID; }

private:
    Routine findCameras();
    void enableOnly(int index);

    int CameraID = 0;
};

}  // namespace tv
