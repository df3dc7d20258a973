#include "vehicle/Garesbox.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tv {

void Garesbox::describe(Describe<Garesbox>& d) {
    FIELD(d, Tractor);
    FIELD(d, Gareonebackindicator);
    FIELD(d, Garetwobackindicator);
    FIELD(d, Garethreebackindicator);
    FIELD(d, Garefourbackindicator);
    d.handlerArray<&Garesbox::selectGear>({"GareOne", "GareTwo", "GareThree", "GareFour"});
}

void Garesbox::start() { findGears(); }

// The four gears share one class, so each is told apart by the name it was attached under.
void Garesbox::findGears() {
    gearsOf_ = Tractor;
    gears_ = {};
    if (!Tractor) {
        logWarning("Garesbox: no Tractor set");
        return;
    }
    for (size_t g = 0; g < kGearNames.size(); ++g) {
        for (const auto& c : Tractor->components())
            if (c->type() && c->type()->name == kGearNames[g]) {
                gears_[g] = c.get();
                break;
            }
        if (!gears_[g]) logWarning(std::string("Garesbox: '") + Tractor->name() + "' has no " + kGearNames[g]);
    }
}

void Garesbox::selectGear(int gear) {
    if (gear < 0 || gear >= int(gears_.size())) {
        logWarning("Garesbox: no gear " + std::to_string(gear));
        return;
    }
    // A press can come before this behaviour has started, or after the scene re-pointed Tractor.
    if (gearsOf_ != Tractor) findGears();
    for (size_t g = 0; g < gears_.size(); ++g)
        if (gears_[g]) gears_[g]->setEnabled(int(g) == gear);
    GameObject* indicators[] = {Gareonebackindicator, Garetwobackindicator, Garethreebackindicator,
                                Garefourbackindicator};
    for (int g = 0; g < 4; ++g)
        if (indicators[g]) indicators[g]->setActive(g == gear);
}

}  // namespace tv
