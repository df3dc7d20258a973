#include "game/ArrowLookAt.h"

#include "game/MissionTags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace tv {

void ArrowLookAt::start() {
    if (GameObject* area = scene().find(mission::kParkingAreaName)) {
        target = area;
        return;
    }
    // Without the area the arrow keeps the editor's target, or stays as it is.
    logWarning(std::string("ArrowLookAt on \"") + gameObject().name() + "\": no active object named \"" +
               mission::kParkingAreaName + "\"");
}

void ArrowLookAt::update() {
    if (!target) return;
    Transform& t = transform();
    const Vec3 aim = target->transform().position();
    t.lookAt(Vec3(t.position().x, aim.y, aim.z), kUp);
}

}  // namespace tv
