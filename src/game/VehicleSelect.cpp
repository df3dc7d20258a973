/*
 * Runs the garage stand around ID, the index shared by the templates, the prices and the stored
 * TruckID. start() settles ID, places a copy of its template and fills the texts; paging moves and
 * stores ID, removes the old copy and places the next. Buying and driving off act on the current
 * ID, and the stored ownership flag decides which buttons and marks are offered.
 */
#include "game/VehicleSelect.h"

#include "game/StorageKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Text.h"

namespace tv {

namespace {

constexpr const char* kPlayerTag = "Player";

void show(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

void setText(Text* t, int value) {
    if (t) t->setText(std::to_string(value));
}

}  // namespace

// An empty list also gives 0, so the result still needs a bounds check before it is used as an
// index, as placeCopy() and price() do.
int VehicleSelect::storedTractor(const Engine& engine, size_t count, const char* who) {
    KeyValueStore* kv = GameStore::of(engine);
    const int stored = kv ? GameStore(*kv).getInt(StoreKey::TruckID) : 0;
    if (stored >= 0 && size_t(stored) < count) return stored;
    logWarning(std::string(who) + ": stored tractor " + std::to_string(stored) + " is not on the list of " +
               std::to_string(count) + ", tractor 0 instead");
    return 0;
}

void VehicleSelect::start() {
    ID = storedTractor(engine(), vehicles.size(), "VehicleSelect");
    KeyValueStore* kv = GameStore::of(engine());
    // The stand and every key built from "TruckID" (paint, upgrades) must name the same tractor.
    if (kv && GameStore(*kv).getInt(StoreKey::TruckID) != ID) GameStore(*kv).setInt(StoreKey::TruckID, ID);
    placeCopy();
    setText(TotalScore, kv ? GameStore(*kv).getInt(StoreKey::Coins) : 0);
    setText(VehicleValue, price());
    showOwnership();
}

void VehicleSelect::NextVehicle() { page(+1); }

void VehicleSelect::PrevVehicle() { page(-1); }

void VehicleSelect::page(int step) {
    // The size becomes an int before the subtraction: an empty list gives a limit of -1, where
    // size_t would wrap to a huge value and let ID grow.
    if (step > 0 && ID < int(vehicles.size()) - 1) ++ID;
    if (step < 0 && ID > 0) --ID;
    if (KeyValueStore* kv = GameStore::of(engine())) GameStore(*kv).setInt(StoreKey::TruckID, ID);
    // Hidden at once, so nothing that looks for the tractor later in this frame finds the old one.
    if (GameObject* old = engine().scene()->findWithTag(kPlayerTag)) {
        old->setActive(false);
        engine().scene()->destroy(old);
    }
    // Placed after the search above, since the new copy carries the same tag and could be found in
    // place of the old one.
    placeCopy();
    showOwnership();
    setText(VehicleValue, price());
}

void VehicleSelect::BuyVehicle() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) return;
    GameStore store(*kv);
    const int coins = store.getInt(StoreKey::Coins);
    if (size_t(ID) >= Values.size()) {
        logError("VehicleSelect: no price for tractor " + std::to_string(ID));
        return;
    }
    // A balance equal to the price is enough here, unlike for the upgrade steps: 500 coins buy a
    // tractor priced 500 and leave 0.
    if (coins < Values[size_t(ID)]) {
        show(Shop, true);
        return;
    }
    store.setOn(StoreKey::Truck, true, ID);
    store.setInt(StoreKey::Coins, coins - Values[size_t(ID)]);
    showOwned(true);
    setText(TotalScore, coins - Values[size_t(ID)]);
}

void VehicleSelect::SelectVehicle() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) return;
    GameStore store(*kv);
    if (!store.isOn(StoreKey::Truck, ID)) return;
    store.setInt(StoreKey::TruckID, ID);
    show(Loading, true);
    engine().loadScene(store.isOn(StoreKey::NightMode) ? LevelNameNight : LevelNameDay);
}

void VehicleSelect::placeCopy() {
    // A negative ID turns into a huge size_t, so the one comparison rejects both ends of the
    // range.
    if (size_t(ID) >= vehicles.size() || !vehicles[size_t(ID)]) {
        logError("VehicleSelect: no template for tractor " + std::to_string(ID));
        return;
    }
    // Without a stand the copy goes to the origin, unrotated.
    Vec3 at{};
    Quat facing = identityQuat();
    if (point) {
        at = point->transform().position();
        facing = point->transform().rotation();
    }
    GameObject* copy = engine().scene()->instantiate(*vehicles[size_t(ID)], at, facing);
    // Templates wait under a hidden parent; the copy on the stand is shown.
    if (copy) copy->setActive(true);
}

// With no store the tractor counts as not owned, so the lock shows and the ownedOnly buttons are
// disabled.
void VehicleSelect::showOwnership() {
    KeyValueStore* kv = GameStore::of(engine());
    showOwned(kv && GameStore(*kv).isOn(StoreKey::Truck, ID));
}

void VehicleSelect::showOwned(bool owned) {
    show(Lock, !owned);
    show(Buy, !owned);
    for (Selectable* s : ownedOnly)
        if (s) s->interactable = owned;
    for (GameObject* o : lockedMarks) show(o, !owned);
}

// A tractor without a price shows 0, yet it is not free: BuyVehicle() refuses it.
int VehicleSelect::price() const { return size_t(ID) < Values.size() ? Values[size_t(ID)] : 0; }

}  // namespace tv
