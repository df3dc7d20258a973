#include "game/GameFlowTypes.h"

#include "game/AdsScript.h"
#include "game/ArrowLookAt.h"
#include "game/ArrowLookAtTwo.h"
#include "game/ColorLoader.h"
#include "game/ColorPicker.h"
#include "game/Collutionfailed.h"
#include "game/HomeButtons.h"
#include "game/LevelSelect.h"
#include "game/LoadingShowing.h"
#include "game/MainMenu.h"
#include "game/MainUtility.h"
#include "game/MissionPassWithTrailer.h"
#include "game/NextLevelAd.h"
#include "game/OffMapGuard.h"
#include "game/Passmission.h"
#include "game/LevelRecord.h"
#include "game/PauseMenu.h"
#include "game/RouteArrow.h"
#include "game/Recovery.h"
#include "game/Speedometer.h"
#include "game/TractorChoice.h"
#include "game/Settings.h"
#include "game/StartButton.h"
#include "game/Unloadarea.h"
#include "game/UpgradeSystem.h"
#include "game/VehicleSelect.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerGameFlowTypes(TypeRegistry& registry) {
    registry.add<MainUtility>("MainUtility");
    registry.add<HomeButtons>("HomeButtons");
    registry.add<AdsScript>("AdsScript");
    registry.add<LoadingShowing>("LoadingShowing");
    registry.add<MainMenu>("MainMenu");
    registry.add<Passmission>("Passmission");
    registry.add<MissionPassWithTrailer>("MissionPassWithTrailer");
    registry.add<Unloadarea>("Unloadarea");
    registry.add<Collutionfailed>("Collutionfailed");
    registry.add<ArrowLookAt>("ArrowLookAt");
    registry.add<ArrowLookAtTwo>("ArrowLookAtTwo");
    registry.add<StartButton>("StartButton");
    registry.add<NextLevelAd>("NextLevelAd");
    registry.add<OffMapGuard>("OffMapGuard");
    registry.add<LevelSelect>("LevelSelect");
    registry.add<VehicleSelect>("VehicleSelect");
    registry.add<ColorPicker>("ColorPicker");
    registry.add<ColorLoader>("ColorLoader");
    registry.add<UpgradeSystem>("UpgradeSystem");
    registry.add<Settings>("Settings");
    registry.add<PauseMenu>("PauseMenu");
    registry.add<RouteArrow>("RouteArrow");
    registry.add<Speedometer>("Speedometer");
    registry.add<TractorChoice>("TractorChoice");
    registry.add<LevelRecord>("LevelRecord");
    registry.add<LevelProgress>("LevelProgress");
    registry.add<Recovery>("Recovery");
}

}  // namespace tv
