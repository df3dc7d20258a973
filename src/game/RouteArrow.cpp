#include "game/RouteArrow.h"

#include "platform/core/GameObject.h"

namespace tv {

namespace {
float levelDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

void RouteArrow::setVisible(bool on) {
    if (visible_ == int(on)) return;
    visible_ = int(on);
    // The arrow's own object keeps running; its pieces come and go.
    for (Transform* c : transform().children()) c->gameObject().setActive(on);
}

void RouteArrow::update() {
    setVisible(!showWith || showWith->activeInHierarchy());
    const Vec3 from = vehicle ? vehicle->transform().position() : transform().position();
    // Skip every waypoint already reached; a shortcut past several counts them all.
    for (int i = int(waypoints.size()) - 1; i >= next_; --i)
        if (levelDistance(from, waypoints[size_t(i)]) < reachRadius) {
            next_ = i + 1;
            break;
        }
    Vec3 aim;
    if (lead) aim = lead->transform().position();
    else if (next_ < int(waypoints.size())) aim = waypoints[size_t(next_)];
    else if (target) aim = target->transform().position();
    else return;
    Transform& t = transform();
    Vec3 to = aim - t.position();
    to.y = 0;  // level: the arrow turns, it does not nod towards the ground
    if (glm::length(to) < 1e-4f) return;
    t.setRotation(lookRotation(glm::normalize(to), kUp));
}

}  // namespace tv
