#include "game/ColorPicker.h"

#include "game/ColorLoader.h"
#include "game/StorageKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {

void ColorPicker::SetColor(int id) {
    // A button bound past the colours would store a paint that no loader can show.
    if (id < 0 || size_t(id) >= Colors.size()) {
        logError("ColorPicker: no colour " + std::to_string(id) + " of " + std::to_string(Colors.size()));
        return;
    }
    if (KeyValueStore* kv = GameStore::of(engine())) {
        GameStore store(*kv);
        store.setInt(StoreKey::TruckColor, id, store.getInt(StoreKey::TruckID));
    }
    GameObject* tractor = engine().scene()->findWithTag("Player");
    ColorLoader* loader = tractor ? tractor->getComponentInChildren<ColorLoader>() : nullptr;
    if (loader && loader->mat) loader->mat->setColor(Colors[size_t(id)]);
}

}  // namespace tv
