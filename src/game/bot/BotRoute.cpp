#include "game/bot/BotRoute.h"

namespace tv {

int BotRoute::gearOfLeg(size_t i) const {
    if (gears.empty()) return 1;
    return gears[i < gears.size() ? i : gears.size() - 1];
}

}  // namespace tv
