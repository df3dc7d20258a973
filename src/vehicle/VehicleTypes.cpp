/*
 * Tells a TypeRegistry about the vehicle components, so the registry must be filled by this call
 * before anything looks those types up in it. Gear goes in once for each entry of
 * Garesbox::kGearNames, under that name instead of its class name. The other classes follow
 * through TV_REGISTER, one line for each.
 */
#include "vehicle/VehicleTypes.h"

#include "platform/core/TypeRegistry.h"
#include "vehicle/BigFourtyreTrolly.h"
#include "vehicle/Brakes.h"
#include "vehicle/Centermass.h"
#include "vehicle/ControlChoicePrompt.h"
#include "vehicle/ControllSelection.h"
#include "vehicle/GareBox.h"
#include "vehicle/Garesbox.h"
#include "vehicle/Gear.h"
#include "vehicle/HandRace.h"
#include "vehicle/InputSystem.h"
#include "vehicle/MeshRotater.h"
#include "vehicle/SmallTwoTyreTrolly.h"
#include "vehicle/Steering.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/Trailer.h"
#include "vehicle/TraleeEngine.h"
#include "vehicle/VehicleAudio.h"
#include "vehicle/VehicleControllers.h"
#include "vehicle/VehicleHorn.h"

namespace tv {

void registerVehicleTypes(TypeRegistry& registry) {
    // The four gears are one class; Garesbox tells them apart by these names.
    for (const char* gear : Garesbox::kGearNames) registry.add<Gear>(gear);
    // A new vehicle component needs a line in this list as well as its include above.
    TV_REGISTER(registry, Garesbox);
    TV_REGISTER(registry, HandRace);
    TV_REGISTER(registry, GareBox);
    TV_REGISTER(registry, Steering);
    TV_REGISTER(registry, Brakes);
    TV_REGISTER(registry, MeshRotater);
    TV_REGISTER(registry, Centermass);
    TV_REGISTER(registry, Trailer);
    TV_REGISTER(registry, TraleeEngine);
    TV_REGISTER(registry, BigFourtyreTrolly);
    TV_REGISTER(registry, SmallTwoTyreTrolly);
    TV_REGISTER(registry, VehicleControllers);
    TV_REGISTER(registry, VehicleAudio);
    TV_REGISTER(registry, InputSystem);
    TV_REGISTER(registry, SteeringWheel);
    TV_REGISTER(registry, ControllSelection);
    TV_REGISTER(registry, ControlChoicePrompt);
    TV_REGISTER(registry, VehicleHorn);
    // No include above carries this class's name; its declaration comes in through one of the
    // other headers.
    TV_REGISTER(registry, HornTractor);
}

}  // namespace tv
