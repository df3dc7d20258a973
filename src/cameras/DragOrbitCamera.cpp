#include "cameras/DragOrbitCamera.h"

#include <string>

#include "cameras/OrbitCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace tv {

void DragOrbitCamera::start() { startRoutine("FindOrbitCamera", findCamera()); }

Routine DragOrbitCamera::findCamera() {
    co_await endOfFrame();
    if (cm) co_return;
    // The orbit camera object is usually hidden until the camera button reaches it, so the lookup
    // takes hidden objects too.
    const std::string name(cameraObjectName());
    GameObject* found = nullptr;
    scene().forEachObject([&](GameObject& o) {
        if (!found && o.name() == name) found = &o;
    });
    cm = found ? found->getComponent<OrbitCamera>() : nullptr;
    if (!cm) {
        logInfo("DragOrbitCamera: no orbit camera on \"" + name + "\"; dragging switched off");
        setEnabled(false);
    }
}

void DragOrbitCamera::EnableDrag(bool state) {
    // Without a camera there is nothing to switch; a call before the lookup has run waits for it.
    if (cm) cm->canDrag = state;
}

}  // namespace tv
