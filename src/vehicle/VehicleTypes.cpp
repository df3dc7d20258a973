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
    registry.add<Garesbox>("Garesbox");
    registry.add<HandRace>("HandRace");
    registry.add<GareBox>("GareBox");
    registry.add<Steering>("Steering");
    registry.add<Brakes>("Brakes");
    registry.add<MeshRotater>("MeshRotater");
    registry.add<Centermass>("Centermass");
    registry.add<Trailer>("Trailer");
    registry.add<TraleeEngine>("TraleeEngine");
    registry.add<BigFourtyreTrolly>("BigFourtyreTrolly");
    registry.add<SmallTwoTyreTrolly>("SmallTwoTyreTrolly");
    registry.add<VehicleControllers>("VehicleControllers");
    registry.add<VehicleAudio>("VehicleAudio");
    registry.add<InputSystem>("InputSystem");
    registry.add<SteeringWheel>("SteeringWheel");
    registry.add<ControllSelection>("ControllSelection");
    registry.add<ControlChoicePrompt>("ControlChoicePrompt");
    registry.add<VehicleHorn>("VehicleHorn");
    registry.add<HornTractor>("HornTractor");
}

}  // namespace tv
