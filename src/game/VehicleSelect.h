#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace tv {

class GameObject;

// The garage stand: one tractor of the garage list at a time, paged without wrapping, bought with
// coins, and driven off to the day or the night scene once owned.
class VehicleSelect : public Behaviour {
public:
    std::vector<Ref<GameObject>> vehicles;  // templates, by tractor index; each tagged "Player"
    Ref<GameObject> point;        // the stand: where the copy goes, and how it faces
    std::vector<int> Values;
    Ref<GameObject> Lock;
    Ref<GameObject> Shop;
    Ref<GameObject> Buy;
    int ID = 0;
    Ref<Text> TotalScore;
    Ref<Text> VehicleValue;
    Ref<GameObject> Loading;
    std::string LevelNameDay = "MainLevel";
    std::string LevelNameNight = "MainLevel";
    // Buttons that do something only for an owned tractor (DRIVE, UPGRADES and its steps): greyed
    // and deaf while the tractor on the stand is not owned, so a locked tractor never offers a
    // green DRIVE that does nothing.
    std::vector<Ref<Selectable>> ownedOnly;
    std::vector<Ref<GameObject>> lockedMarks;  // shown with Lock and Buy: what says why DRIVE is grey

    static void describe(auto& d) {
        FIELD(d, vehicles);
        FIELD(d, point);
        FIELD(d, Values);
        FIELD(d, Lock);
        FIELD(d, Shop);
        FIELD(d, Buy);
        FIELD(d, TotalScore);
        FIELD(d, VehicleValue);
        FIELD(d, Loading);
        FIELD(d, LevelNameDay);
        FIELD(d, LevelNameNight);
        FIELD(d, ownedOnly);
        FIELD(d, lockedMarks);
        HANDLER(d, NextVehicle);
        HANDLER(d, PrevVehicle);
        HANDLER(d, BuyVehicle);
        HANDLER(d, SelectVehicle);
    }

    void start() override;

    void NextVehicle();
    void PrevVehicle();
    void BuyVehicle();
    void SelectVehicle();

    // The stored "TruckID" as an index of a garage list of `count` tractors: a value past the list
    // or below 0 falls back to tractor 0 with one log line (`who` names the reader).
    static int storedTractor(const Engine& engine, size_t count, const char* who);

private:
    void page(int step);
    void placeCopy();
    void showOwnership();
    void showOwned(bool owned);
    int price() const;
};

}  // namespace tv
