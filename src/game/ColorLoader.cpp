#include "game/ColorLoader.h"

#include <charconv>

#include "game/StorageKeys.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {

void ColorLoader::start() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv || !mat) return;
    int car = -1;
    const char* end = CarID.data() + CarID.size();
    auto [ptr, ec] = std::from_chars(CarID.data(), end, car);
    if (CarID.empty() || ec != std::errc() || ptr != end || car < 0) {
        logError("ColorLoader: CarID \"" + CarID + "\" is not a tractor index, paint left as it is");
        return;
    }
    const int paint = GameStore(*kv).getInt(StoreKey::TruckColor, car);
    if (paint < 0 || paint >= kPaints) return;
    if (size_t(paint) >= Colors.size()) {
        logWarning("ColorLoader: stored paint " + std::to_string(paint) + " of tractor " + CarID + " is past the " +
                   std::to_string(Colors.size()) + " colours, paint left as it is");
        return;
    }
    mat->setColor(Colors[size_t(paint)]);
}

}  // namespace tv
