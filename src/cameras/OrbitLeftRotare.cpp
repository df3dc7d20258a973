#include "cameras/OrbitLeftRotare.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace tv {

void OrbitLeftRotare::update() {
    if (_rotate) transform().rotate(kUp, direction() * speed * float(time().deltaTime), Space::Self);
}

}  // namespace tv
