#ifndef VORRAK_UNITS_UNITSAVESTATE_H
#define VORRAK_UNITS_UNITSAVESTATE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/GxSharedPtr.h"
#include "core/DataChunk.h"
#include "data/AbilityProgress.h"

namespace vorrak {

/// One buff entry as a save keeps it.
struct SavedBuff {
  std::string buffId;
  AbilityProgress progress;
  int32_t sourceActorId = -1;  ///< -1 without source
  int32_t remainingTurns = 0;
};

/// An aura reaching the unit as a save keeps it.
struct SavedAura {
  std::string auraId;
  int32_t sourceActorId = -1;  ///< the holder; -1 without one
  AbilityProgress progress;
};

/// A unit's persistent state: gathered by Unit::getSaveState, written as chunk type 4 version 4
/// and applied by Unit::applySaveState. The components add their chunks to the component chunk
/// (task 4) and read them back from it (task 5).
class UnitSaveState {
 public:
  static constexpr uint16_t kVersion = 4;

  /// A new autoreleased chunk holding the record, with the component chunk as its only child.
  DataChunk* toDataChunk() const;
  /// Reads a chunk of any version (fields added later keep their defaults in older ones). False,
  /// with one log line, when the chunk is cut short or a count does not fit in what remains;
  /// the record is then not to be applied.
  bool fromDataChunk(DataChunk* chunk);

  std::string skin;
  int32_t actorId = -1;
  int32_t summonerId = -1;
  int32_t dataIndex = 0;
  int32_t characterLevel = 0;
  bool levelFlag = false;
  bool invincible = false;
  int32_t summonFlags = 0;
  float invincibleFraction = 0.0f;
  std::string ownerFactionId;  ///< empty without owner
  int32_t placeholder = -1;
  std::string name;
  int32_t supply = 0;
  int32_t carrierId = -1;
  int32_t savedFlagA = 0;
  int32_t savedFlagB = 0;
  int32_t killCount = 0;
  bool wantsToTalk = false;
  bool changedFaction = false;
  int32_t tileX = -1;  ///< -1 for a carried unit
  int32_t tileY = -1;
  int32_t zeroA = 0;
  int32_t fuel = 0;  ///< filled by the airplane's component
  /// The airplane's pose, 1 landed, 0 flying; -1 for none or a record older than version 3.
  int32_t airplaneLanded = -1;
  int32_t turnCounter = 0;
  int32_t reserved = -1;
  std::vector<int32_t> firstIntList;
  std::vector<int32_t> secondIntList;
  int32_t state = 1;
  int32_t zeroB = 0;
  std::map<int, int> resources;
  int32_t deathCount = 0;  ///< kept in 16 bits
  int32_t lifetime = -1;
  std::vector<AbilityProgress> abilities;
  std::map<std::string, int> cooldowns;  ///< ability id -> turns left, 1 or more
  std::vector<SavedBuff> savedBuffs;
  /// 1 when the unit stands in its tiles' unit lists, 0 when not; -1 for a record older than
  /// version 4, which decides by the unit's life and remains.
  int32_t onTiles = -1;
  /// The auras the unit gathered last, kept from version 4 on (aurasSaved).
  bool aurasSaved = false;
  std::vector<SavedAura> auras;
  gx::gx_shared_ptr<DataChunk> componentChunk;  ///< type 1; null when a read chunk had none
};

}  // namespace vorrak

#endif
