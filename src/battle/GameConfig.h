#ifndef VORRAK_BATTLE_GAMECONFIG_H
#define VORRAK_BATTLE_GAMECONFIG_H

namespace vorrak {

/// The game's balance formulas. So far the party's regeneration.
namespace GameConfig {

/// Health the party regains per hour: 600, or 1,200 with the faster-recovery bonus (10).
float getHealingPerHour();

}  // namespace GameConfig
}  // namespace vorrak

#endif
