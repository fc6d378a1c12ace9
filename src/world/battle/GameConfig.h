#ifndef VORRAK_BATTLE_GAMECONFIG_H
#define VORRAK_BATTLE_GAMECONFIG_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/DifficultyData.h"

namespace vorrak {

class Unit;

/// The game's balance formulas and fixed tables. Constants are single-precision values raised in
/// double precision where the formulas say so; conversions to integers truncate (and stop at the
/// ends of the type instead of overflowing).
namespace GameConfig {

/// A potion upgrade the shop offers.
struct PotionUpgradeOffer {
  int32_t price;
  std::string icon;
  std::string textKey;
  int bonusId;  ///< the profile bonus the purchase sets
};

/// Experience needed to reach the level: 0 below 2, then 15 % more than the level before plus
/// a step of 300 × 1.08^((level − 1) × 1.05).
uint64_t computeXpForLevel(int level);
/// Gold an enemy of that level drops: amount × 1.0815^level, doubled by bonus 3, times the arena
/// difficulty factor.
uint64_t computeGoldLoot(uint64_t amount, int level);
/// Experience of a reward at a map of that level: amount × 1.0815^level, doubled by bonus 3,
/// times the arena difficulty factor.
uint64_t computeXpReward(uint64_t amount, int level);
/// A draw between the bounds (global generator, either order) × 1.03^level × the arena factor;
/// 0 for a negative draw.
uint64_t computeRandomGoldValue(int min, int max, int level);
/// 1 unless an arena battle runs and the player level P is 1 or more: then level / P within
/// [0.25, 1].
float computeArenaDifficultyFactor(int level);
/// Whether an arena battle is running (a battle scene with an arena handler). Until the battle
/// scene installs its own answer, none is.
void setArenaBattleQuery(std::function<bool()> query);
/// Rewards of an arena run by the encounters defeated; each logs its inputs and result.
int computeArenaLevelEndGoldReward(int defeated);
int computeArenaLevelEndXPReward(int defeated);
/// 100 per level of the unit's character's abilities + 150 per knock-out + 850; 0 when the
/// unit has no party character.
int computeRevivePrice(const Unit& unit);
/// int(1.03^P × 150); 1500 below 100; at most 3000 while the player holds less than 3500 gold.
int computeEscapePrice();
/// int(max(length, 1) × escape price × 1.5).
int computeFastTravelPrice(int length);
/// The resource after a potion: current + 100 × 2^(health-potion upgrades), at most maximum.
int computePotionHeal(int current, int maximum);

/// Item id -> weight of a random loot drop: gold 75, health potion 15, mana potion 10.
const std::map<int32_t, float>& getDefaultLootWeights();
const std::vector<PotionUpgradeOffer>& getHealthPotionUpgrades();
const std::vector<PotionUpgradeOffer>& getManaPotionUpgrades();
/// Gold for ability levels 1 to 6 when a level entry has no price of its own.
const std::vector<int64_t>& getDefaultAbilityPrices();
/// The gold a buyable character costs; 25001 for one the price table does not list.
int getCharacterPrice(const std::string& characterId);

}  // namespace GameConfig
}  // namespace vorrak

#endif
