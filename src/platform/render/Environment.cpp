/*
 * Registers the component with the scene's RenderSystem while it is enabled; removal tolerates the
 * system being absent.
 */
#include "platform/render/Environment.h"

#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

namespace tv {

void Environment::onEnable() { scene().system<RenderSystem>().add(this); }

void Environment::onDisable() {
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->remove(this);
}

}  // namespace tv
