/*
 * Keeps a list of cameras and an index into it, and switches by disabling every camera before
 * enabling one. Start launches a routine that resolves the names at the end of the frame and then
 * enables the camera at the index.
 */
#include "cameras/CameraManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace tv {

void CameraManager::start() { startRoutine(findCameras()); }

Routine CameraManager::findCameras() {
    // Replaces any list set in the scene, so Cams and camerasName share indexes from here on.
    Cams.assign(camerasName.size(), nullptr);
    canChangeCamera = true;
    co_await endOfFrame();
    for (size_t i = 0; i < camerasName.size(); ++i) {
        GameObject* o = scene().find(camerasName[i]);
        Cams[i] = o ? o->getComponent<Camera>() : nullptr;
        if (!Cams[i]) logWarning("CameraManager: no camera on an object named \"" + camerasName[i] + "\"");
    }
    // A NextCam on an editor-filled list before this point may have run past the names' count.
    if (CameraID >= int(Cams.size())) CameraID = 0;
    if (!Cams.empty()) enableOnly(CameraID);
}

void CameraManager::enableOnly(int index) {
    for (Camera* c : Cams)
        if (c) c->setEnabled(false);
    // A name that found no camera leaves a null entry; choosing it leaves every listed camera off.
    if (Camera* c = Cams[size_t(index)]) c->setEnabled(true);
}

void CameraManager::NextCam() {
    if (!canChangeCamera) return;
    if (Cams.empty()) {
        logWarning("CameraManager: NextCam with no cameras");
        return;
    }
    const int last = int(Cams.size()) - 1;
    CameraID = CameraID >= last ? 0 : CameraID + 1;
    enableOnly(CameraID);
}

void CameraManager::ActivateCam(int index) {
    if (index < 0 || index >= int(Cams.size())) {
        logWarning("CameraManager: ActivateCam(" + std::to_string(index) + ") outside the " +
                   std::to_string(Cams.size()) + " cameras; cameras left as they are");
        return;
    }
    // CameraID keeps its value, so the next NextCam steps on from the old index, not from this
    // one.
    enableOnly(index);
}

}  // namespace tv
