#include "game/GameFlowTypes.h"

#include "game/AdsScript.h"
#include "game/HomeButtons.h"
#include "game/LoadingShowing.h"
#include "game/MainMenu.h"
#include "game/MainUtility.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerGameFlowTypes(TypeRegistry& registry) {
    registry.add<MainUtility>("MainUtility");
    registry.add<HomeButtons>("HomeButtons");
    registry.add<AdsScript>("AdsScript");
    registry.add<LoadingShowing>("LoadingShowing");
    registry.add<MainMenu>("MainMenu");
}

}  // namespace tv
