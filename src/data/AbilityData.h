#ifndef VORRAK_DATA_ABILITYDATA_H
#define VORRAK_DATA_ABILITYDATA_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/AbilityFormula.h"
#include "data/Effect.h"

namespace vorrak {

class AbilityProgress;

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

/// An ability definition of the process-wide table, as the level database stores it.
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
