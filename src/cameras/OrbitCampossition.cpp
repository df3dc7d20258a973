#include "cameras/OrbitCampossition.h"

#include "platform/core/GameObject.h"

namespace tv {

void OrbitCampossition::start() { remembered_ = transform().position(); }

void OrbitCampossition::fixedUpdate() {
    transform().setPosition(remembered_);
    if (target) remembered_ = target->transform().position();
}

}  // namespace tv
