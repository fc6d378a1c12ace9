/*
 * Computes experience, loot, arena rewards and prices from levels, and supplies the fixed shop and
 * loot tables. The formulas read the player's level, bonuses and gold from the profile at each
 * call, so the same arguments can give another result later. Results pass through truncating
 * helpers that stop at the integer limits. Loot and experience rewards also depend on an arena
 * query, installed from outside, which scales them down while an arena battle runs against weaker
 * enemies.
 */
#include "battle/GameConfig.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/GxLog.h"
#include "core/RandomGenerator.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "party/Character.h"
#include "party/Group.h"
#include "units/Unit.h"

namespace vorrak {
namespace GameConfig {

namespace {

// The constants of the formulas as the single-precision values they were written as.
constexpr double kXpGrowth = 1.0800000429153442;
constexpr double kGoldLootGrowth = 1.0815000534057617;
constexpr double kRandomGoldGrowth = 1.0299999713897705;
constexpr double kPriceGrowth = 1.0299999713897705;

constexpr int kGoldItem = 1;

// Holds the one query shared by all callers; it is empty until setArenaBattleQuery() fills it.
std::function<bool()>& arenaBattleQuery() {
  static std::function<bool()> query;
  return query;
}

// Truncated toward zero; what lies beyond the type's range (or is NaN) stops at its ends.
uint64_t truncateUnsigned(double value) {
  // Written as a negated comparison so that NaN, for which every comparison is false, also ends
  // here.
  if (!(value > 0.0)) return 0;
  // The bound is 2^64, one above the largest uint64_t. It must be tested before the cast, since
  // converting a value out of range is undefined.
  if (value >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(value);
}

int truncateInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// The share of the full arena reward: the smaller of D / 5 and P / 30, at most 1.
float arenaRewardShare(int defeated, int playerLevel) {
  const float byEncounters = static_cast<float>(defeated) / 5.0f;
  const float byLevel = static_cast<float>(playerLevel) / 30.0f;
  // Both conditions must be met for the full share: 3 encounters at player level 30 give min(0.6,
  // 1) = 0.6, and more than 5 encounters do not raise it above 1.
  return std::min(byEncounters < byLevel ? byEncounters : byLevel, 1.0f);
}

int arenaReward(const char* name, int defeated, int fullValue, int minimumValue) {
  const int playerLevel = PlayerProfile::getInstance()->getPlayerLevel();
  // The minimum applies to the value of one encounter, before the multiplication. For gold, 3
  // encounters at level 30 give 600 each and 1800 in all; 1 encounter at level 1 gives 33, raised
  // to 100; 0 encounters still give 0.
  const int value =
      std::max(truncateInt(arenaRewardShare(defeated, playerLevel) * static_cast<float>(fullValue)), minimumValue);
  const int reward = truncateInt(static_cast<float>(defeated) * static_cast<float>(value));
  gx::engineLog("GameConfig::%s() encounterDefeated=%i, playerLevel=%i, rewardValue=%i", name, defeated, playerLevel,
                reward);
  return reward;
}

// The profile's bonus flags counted from the first while they are set.
int countBonusesInRow(std::initializer_list<int> bonuses) {
  int count = 0;
  for (int bonus : bonuses) {
    // A gap ends the count: with bonuses 4 and 6 but not 5, the result is 1.
    if (!PlayerProfile::getInstance()->hasBonus(bonus)) break;
    ++count;
  }
  return count;
}

}  // namespace

uint64_t computeXpForLevel(int level) {
  uint64_t total = 0;
  for (int n = 2; n <= level; ++n) {
    const float grown = static_cast<float>(total) * 1.15f;
    const uint64_t step = truncateUnsigned(std::pow(kXpGrowth, (n - 1) * 1.05) * 300.0);
    // The running total is truncated in each pass and the sum is done in single precision, so a
    // closed formula or wider types could shift the thresholds. Level 2 needs 325; level 3 needs
    // 373.75 + 352, cut to 725.
    total = truncateUnsigned(static_cast<double>(grown + static_cast<float>(step)));
  }
  return total;
}

uint64_t computeGoldLoot(uint64_t amount, int level) {
  // The fraction is dropped before the doubling: 10 gold at level 1 becomes 10.815, then 10, then
  // 20 with the bonus, not 21.
  uint64_t base = truncateUnsigned(static_cast<double>(amount) * std::pow(kGoldLootGrowth, level));
  if (PlayerProfile::getInstance()->hasBonus(3)) base = base > UINT64_MAX / 2 ? UINT64_MAX : base * 2;
  // The amount passes through a float even when the factor is 1, so values above 2^24 may be
  // rounded.
  return truncateUnsigned(static_cast<double>(static_cast<float>(base) * computeArenaDifficultyFactor(level)));
}

// Rewards grow, double and follow the arena as an enemy's gold does.
uint64_t computeXpReward(uint64_t amount, int level) { return computeGoldLoot(amount, level); }

uint64_t computeRandomGoldValue(int min, int max, int level) {
  const int drawn = RandomGenerator::getGlobal().nextIntInRange(min, max);
  return truncateUnsigned(static_cast<double>(drawn) * std::pow(kRandomGoldGrowth, level) *
                          static_cast<double>(computeArenaDifficultyFactor(level)));
}

float computeArenaDifficultyFactor(int level) {
  const std::function<bool()>& arenaRunning = arenaBattleQuery();
  const int playerLevel = PlayerProfile::getInstance()->getPlayerLevel();
  // An empty std::function would throw when called, so it is tested first; the level test keeps
  // the division below from dividing by zero. Level 20 against player level 40 gives 0.5, and
  // level 5 gives 0.125, raised to 0.25.
  if (!arenaRunning || !arenaRunning() || playerLevel < 1) return 1.0f;
  return std::clamp(static_cast<float>(level) / static_cast<float>(playerLevel), 0.25f, 1.0f);
}

// Replaces the earlier query. It is stored and called later, so whatever it captures must stay
// valid until it is replaced; an empty function sets the factor back to 1.
void setArenaBattleQuery(std::function<bool()> query) { arenaBattleQuery() = std::move(query); }

int computeArenaLevelEndGoldReward(int defeated) {
  return arenaReward("computeArenaLevelEndGoldReward", defeated, 1000, 100);
}

int computeArenaLevelEndXPReward(int defeated) {
  return arenaReward("computeArenaLevelEndXPReward", defeated, 400, 10);
}

int computeRevivePrice(const Unit& unit) {
  const UnitData* definition = unit.getUnitData();
  const Character* character = definition ? Group::getInstance()->getCharacter(definition->id) : nullptr;
  if (!character) return 0;
  // Ability levels totalling 4 and two deaths cost 400 + 300 + 850 = 1550.
  return 100 * character->getTotalAbilityLevel() + 150 * unit.getDeathCount() + 850;
}

int computeEscapePrice() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  int price = truncateInt(std::pow(kPriceGrowth, profile->getPlayerLevel()) * 150.0);
  if (price < 100) price = 1500;
  // The formula first passes 3000 at player level 102; below that the gold count is not even read.
  if (price > 3000 && profile->getInventory()->getTotalCount(kGoldItem) < 3500) price = 3000;
  return price;
}

int computeFastTravelPrice(int length) {
  // The product is formed in 64 bits so that a long path cannot overflow an int. At player level 1
  // the escape price is 154, so length 3 costs 462 × 1.5 = 693.
  const int64_t product = static_cast<int64_t>(std::max(length, 1)) * computeEscapePrice();
  return truncateInt(static_cast<double>(static_cast<float>(product) * 1.5f));
}

int computePotionHeal(int current, int maximum) {
  const int upgrades = countBonusesInRow({4, 5, 6});
  const int64_t healed = static_cast<int64_t>(current) + truncateInt(std::pow(2.0, upgrades) * 100.0);
  // The 64-bit sum is capped before it is narrowed. With two upgrades, 250 of 500 becomes 650 and
  // is cut to 500.
  return static_cast<int>(std::min<int64_t>(maximum, healed));
}

const std::map<int32_t, float>& getDefaultLootWeights() {
  static const std::map<int32_t, float> weights{{1, 75.0f}, {3, 15.0f}, {4, 10.0f}};
  return weights;
}

const std::vector<PotionUpgradeOffer>& getHealthPotionUpgrades() {
  // The bonus ids must match those computePotionHeal() counts, in the same order, because a later
  // upgrade has no effect there without the earlier ones.
  static const std::vector<PotionUpgradeOffer> offers{{3000, "shop_offer_hp_potion", "T_SHOP_DOUBLE_POTION_HP", 4},
                                                      {6000, "shop_offer_hp_potion", "T_SHOP_DOUBLE_POTION_HP", 5},
                                                      {12000, "shop_offer_hp_potion", "T_SHOP_DOUBLE_POTION_HP", 6}};
  return offers;
}

const std::vector<PotionUpgradeOffer>& getManaPotionUpgrades() {
  static const std::vector<PotionUpgradeOffer> offers{{3000, "shop_offer_mana_potion", "T_GAME_SHOP_POTION_MANA", 7},
                                                      {6000, "shop_offer_mana_potion", "T_GAME_SHOP_POTION_MANA", 8},
                                                      {12000, "shop_offer_mana_potion", "T_GAME_SHOP_POTION_MANA", 9}};
  return offers;
}

const std::vector<int64_t>& getDefaultAbilityPrices() {
  static const std::vector<int64_t> prices{1000, 2000, 4000, 7000, 11000, 16000};
  return prices;
}

int getCharacterPrice(const std::string& characterId) {
  static const std::map<std::string, int> prices{{"ddc0798e-cca5-41d0-a338-3665e79cb76d", 35000}};
  const auto found = prices.find(characterId);
  return found == prices.end() ? 25001 : found->second;
}

}  // namespace GameConfig
}  // namespace vorrak
