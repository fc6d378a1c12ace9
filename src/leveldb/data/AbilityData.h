#ifndef VORRAK_DATA_ABILITYDATA_H
#define VORRAK_DATA_ABILITYDATA_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/AbilityFormula.h"
#include "data/Effect.h"
#include "data/LevelEnums.h"

namespace vorrak {

class AbilityProgress;
class ActorObject;
class Character;
class Unit;
struct AbilityCastingInfo;
struct AbilityTargetInfo;

/// A skeleton animation shown for a cast.
struct AbilityAnimationSpec {
  std::string skeletonFile;
  std::string atlasFile;
  std::string animationName;
  bool lowerLayer = false;  ///< map layer 4 instead of 7
  int32_t placement = 0;    ///< how an impact is staged, 0 to 5
  float spread = 0.0f;
};

/// One rung of an ability's upgrade ladder.
struct AbilityLevelEntry {
  int32_t requiredPlayerLevel = 0;
  std::string requiredAbilityId;
  int32_t requiredAbilityLevel = 0;
  int64_t price = 0;  ///< 0: the default price of the level
};

/// An ability definition of the process-wide table, as the level database stores it. The
/// operations that evaluate formulas or reach units are defined with the game's abilities
/// (abilities/AbilityDefinitions.cpp).
class AbilityData {
 public:
  AbilityData() = default;
  AbilityData(const AbilityData&) = delete;
  AbilityData& operator=(const AbilityData&) = delete;

  /// The first definition with that id (exact comparison), or null.
  static const AbilityData* getById(const std::string& id);
  static const std::vector<AbilityData>& getTable();
  static void clearTable();
  /// The number of level entries, or 6 when there are none.
  int getMaxLevel() const;
  /// Whether a character holding `progress` may learn the level at that player level: never
  /// above the maximum level; always for level 0 or a level without an entry; otherwise when
  /// the entry's player level and required ability level are reached.
  bool isLevelUnlocked(int level, int playerLevel, const std::vector<AbilityProgress>& progress) const;
  /// The entry of a level (entry level - 1); null for level 0 and levels beyond the entries.
  const AbilityLevelEntry* getLevelEntry(int level) const;

  /// The definition whose price at its own maximum level is highest (the earlier one on a tie);
  /// null for an empty table.
  static const AbilityData* getMostValuable();
  /// The localised name.
  std::string getName() const;
  /// The gold to learn a level: 0 for level 0; the entry's own price when it has one; else the
  /// default price of the level (of level 6 beyond it).
  int64_t getUpgradePrice(int level) const;
  /// The price of level + 1; -1 for a negative level or one at or beyond the maximum.
  int getNextUpgradePrice(int level) const;
  /// One line (each ending in a line feed) per requirement of the progress's level that the
  /// character does not meet yet: the player level first, then the required ability's level.
  std::string createUnlockRequirementText(const Character& character, int playerLevel,
                                          const AbilityProgress& progress) const;

  /// Resource kind -> cost, each formula as an int.
  std::map<int, int> getResourceCosts(Unit* caster, const AbilityProgress& progress) const;
  /// The cost in one resource kind; 0 when the ability costs none of it.
  float getResourceCost(Unit* caster, const AbilityProgress& progress, int kind) const;
  /// Whether every main effect lets the caster cast it.
  bool checkCastConditions(ActorObject* caster, const AbilityCastingInfo& cast) const;
  /// The main effects in list order.
  void invokeEffects(ActorObject* caster, const AbilityTargetInfo& targets) const;
  /// The channel effects in list order.
  void invokeChannelEffects(ActorObject* caster, const AbilityTargetInfo& targets) const;
  /// What the main effects are worth to the computer player.
  float computeBenefit(Unit* caster, const AbilityTargetInfo& targets) const;
  /// The unit's resources as the main effects would leave them; only the casting fields are read.
  std::map<int, int> predictResources(Unit* unit, ActorObject* caster, const AbilityCastingInfo& cast) const;

  std::string id;
  std::string nameKey;
  std::string summaryKey;
  std::string descriptionKey;
  std::string iconFrame;
  int32_t unlockKind = 0;
  std::string unlockLocationKey;
  std::vector<std::string> castSounds;
  std::string casterAnimationState;
  AbilityAnimationSpec casterAnimation;
  AbilityFormula targetCondition;
  std::string noteKey;
  std::string castAnnouncementKey;
  AbilityFormula channelTurns;
  std::string reservedText;
  std::vector<std::string> impactSounds;
  bool impactSoundAtEachTarget = false;
  AbilityAnimationSpec impactAnimation;
  AbilityFormula hitChance;
  AbilityFormula cooldown;
  int32_t targetingType = 0;
  int32_t targetRelation = 0;
  AbilityFormula range;
  AbilityFormula radius;
  AbilityFormula coneAngle;
  bool targetsDeadUnits = false;
  bool novaIncludesCasterTiles = false;
  std::vector<AbilityLevelEntry> levelEntries;
  std::map<int32_t, AbilityFormula> resourceCosts;  ///< by resource kind: 0 health, 1 action points, 2 mana
  EffectList effects;
  std::vector<std::string> passiveBuffIds;
  EffectList channelEffects;
};

}  // namespace vorrak

#endif
