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
#include "game/TurnNotice.h"
#include "game/Unloadarea.h"
#include "game/UpgradeSystem.h"
#include "game/VehicleSelect.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerGameFlowTypes(TypeRegistry& registry) {
    TV_REGISTER(registry, MainUtility);
    TV_REGISTER(registry, HomeButtons);
    TV_REGISTER(registry, AdsScript);
    TV_REGISTER(registry, LoadingShowing);
    TV_REGISTER(registry, MainMenu);
    TV_REGISTER(registry, Passmission);
    TV_REGISTER(registry, MissionPassWithTrailer);
    TV_REGISTER(registry, Unloadarea);
    TV_REGISTER(registry, Collutionfailed);
    TV_REGISTER(registry, ArrowLookAt);
    TV_REGISTER(registry, ArrowLookAtTwo);
    TV_REGISTER(registry, StartButton);
    TV_REGISTER(registry, NextLevelAd);
    TV_REGISTER(registry, OffMapGuard);
    TV_REGISTER(registry, LevelSelect);
    TV_REGISTER(registry, VehicleSelect);
    TV_REGISTER(registry, ColorPicker);
    TV_REGISTER(registry, ColorLoader);
    TV_REGISTER(registry, UpgradeSystem);
    TV_REGISTER(registry, Settings);
    TV_REGISTER(registry, PauseMenu);
    TV_REGISTER(registry, RouteArrow);
    TV_REGISTER(registry, Speedometer);
    TV_REGISTER(registry, TractorChoice);
    TV_REGISTER(registry, LevelRecord);
    TV_REGISTER(registry, LevelProgress);
    TV_REGISTER(registry, Recovery);
    TV_REGISTER(registry, TurnNotice);
}

}  // namespace tv
