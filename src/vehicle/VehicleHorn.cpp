#include "vehicle/VehicleHorn.h"

#include <string>

#include "game/StorageKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {

void VehicleHorn::describe(Describe<VehicleHorn>& d) {
    FIELD(d, horn);
    FIELD(d, airBrake);
    HANDLER(d, HornOn);
    HANDLER(d, HornOff);
}

void VehicleHorn::start() { startRoutine(FindSource()); }

// The source may be placed by other start-up code, so it is looked up once the first frame is over.
Routine VehicleHorn::FindSource() {
    co_await endOfFrame();
    GameObject* o = scene().find(kSourceName);
    hornSource = o ? o->getComponent<AudioSource>() : nullptr;
    if (!hornSource) logWarning(std::string("VehicleHorn: no active object named \"") + kSourceName + "\" with an audio source");
}

int VehicleHorn::storedHornNumber() const {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) return 0;
    GameStore store(*kv);
    const int truck = store.getInt(StoreKey::TruckID);
    // A negative vehicle number has no key of its own.
    return truck >= 0 ? store.getInt(StoreKey::HornID, truck) : -1;
}

void VehicleHorn::HornOn() {
    if (!hornSource || hornSource->isPlaying()) return;
    int n = storedHornNumber();
    if (n < 0 || size_t(n) >= horn.size() || !horn[size_t(n)]) {
        // A bad stored number sounds the first horn rather than nothing or a stray clip.
        logWarning("VehicleHorn: the stored vehicle or horn number (" + std::to_string(n) + ") is not one of the " +
                   std::to_string(horn.size()) + " horns; sounding horn 0");
        n = 0;
    }
    if (horn.empty() || !horn[0]) return;
    hornSource->clip = horn[size_t(n)];
    hornSource->play();
}

void VehicleHorn::HornOff() {
    if (!hornSource) return;
    hornSource->clip = airBrake;
    hornSource->play();
}

void HornTractor::describe(Describe<HornTractor>& d) {
    FIELD(d, horn);
    HANDLER(d, onpressed);
    HANDLER(d, notpressed);
}

void HornTractor::onpressed() {
    if (horn) horn->setActive(true);
}

void HornTractor::notpressed() {
    if (horn) horn->setActive(false);
}

}  // namespace tv
