/*
 * Pushes the listed colours into shared materials on waking; a name whose lookup fails is logged
 * and skipped, and the rest still apply.
 */
#include "platform/render/MaterialLibrary.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"

namespace tv {

void MaterialLibrary::awake() {
    for (size_t i = 0; i < names.size(); ++i) {
        auto* m = engine().assets().find<Material>(names[i]);
        if (!m) {
            logWarning("MaterialLibrary: no material provider for '" + names[i] + "'");
            continue;
        }
        // A missing colour leaves the material's own, whereas a missing emissive resets it.
        if (i < colors.size()) m->setColor(colors[i]);
        m->setEmissive(i < emissives.size() ? emissives[i] : Color{0, 0, 0, 1});
    }
}

}  // namespace tv
