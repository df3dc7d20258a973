/*
 * Enabling adds the light to the scene's RenderSystem; disabling removes it if that system exists.
 */
#include "platform/render/Light.h"

#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

namespace tv {

void Light::onEnable() { scene().system<RenderSystem>().add(this); }

void Light::onDisable() {
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->remove(this);
}

}  // namespace tv
