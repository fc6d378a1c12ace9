/*
 * Asks the player profile on each call, so no rate is cached here.
 */
#include "battle/GameConfig.h"

#include "data/PlayerProfile.h"

namespace vorrak {
namespace GameConfig {

float getHealingPerHour() { return PlayerProfile::getInstance()->hasBonus(10) ? 1200.0f : 600.0f; }

}  // namespace GameConfig
}  // namespace vorrak
