#ifndef VORRAK_BATTLE_BATTLESAVE_H
#define VORRAK_BATTLE_BATTLESAVE_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/GxSharedPtr.h"
#include "battle/BattleSaveRecord.h"
#include "core/DataChunk.h"
#include "battle/GameStartParameters.h"
#include "units/UnitSaveState.h"

namespace vorrak {

class LevelData;
class Unit;

/// What a battle save needs of the scene that owns the battle; the battle scene implements it.
class IBattleSaveHost {
 public:
  virtual ~IBattleSaveHost() = default;

  /// The scene's own items of the record; the save reads the actor-id counter and the random
  /// state itself. An empty level id means the scene has no level: nothing is saved then.
  virtual void describe(BattleSaveRecord& record) = 0;
  /// The players' chunks in seating order.
  virtual std::vector<DataChunk*> savePlayers() = 0;
  /// The chunk of a part the battle owns, by chunk type: quests 16, turn handler 10, map 5,
  /// rules 43, arena 44, missions 7, triggers 8, recorder 6, markers 22, flags 33, global keys
  /// 25, scripts 26. Null for a part the battle lacks.
  virtual DataChunk* savePart(uint16_t type) = 0;

  /// Builds the empty battle of the record (scene, blackboard, map without its state); false
  /// stops the restore.
  virtual bool beginRestore(const BattleSaveRecord& record) = 0;
  /// One saved player, in seating order.
  virtual void restorePlayer(DataChunk* chunk) = 0;
  /// One part, in the order rules 43, turn handler 10, arena 44 (only when saved), map 5,
  /// scripts 26, then missions 7, triggers 8, recorder 6, markers 22, flags 33, global keys 25,
  /// quests 16 (only when saved). Null when the save lacks it: the rules are then the defaults.
  virtual void restorePart(uint16_t type, DataChunk* chunk) = 0;
  /// A unit made again from its record before any record is applied; null when it cannot be.
  /// The default spawns it through the unit factory.
  virtual Unit* spawnSavedUnit(const UnitSaveState& state);
  /// True once when the profile's one-shot health refill applies to this battle (a campaign);
  /// the host clears the flag. Restored living units of non-AI owners then get full health.
  virtual bool takeHealthRefill() { return false; }
  /// The last step: the record's marks, tooltips and flags, the selected unit (null for none)
  /// and the scene's final set-up.
  virtual void finishRestore(const BattleSaveRecord& record, Unit* selected) = 0;
};

/// A battle file read back and checked: its root, and for a battle root the record and every
/// unit record, or for a bookmark the start parameters.
struct BattleSaveFile {
  gx::gx_shared_ptr<DataChunk> root;  ///< null: no usable save
  bool isBookmark = false;
  BattleSaveRecord record;
  std::vector<UnitSaveState> units;  ///< in save order
  GameStartParameters::Handle bookmarkParameters;
};

/// Writes a battle to its slot file and restores it: the root chunk 0 with the scene's record,
/// its children in a fixed order and the units ascending by actor id, so that saving twice
/// without a change gives the same bytes.
class BattleSave {
 public:
  explicit BattleSave(IBattleSaveHost& host) : m_host(host) {}

  /// Remembers the slot that saveToCurrentSlot writes.
  void setSlot(int slot, int variant);
  int getSlot() const { return m_slot; }
  int getVariant() const { return m_variant; }

  /// The battle's tree; null while the host has no level.
  DataChunk* buildRoot();
  /// Writes the tree to the slot's file (the previous file kept as ".bak"), then saves the
  /// profile. False when nothing was written; the old file and its ".bak" then stay.
  bool save(int slot, int variant, const LevelData* level);
  bool saveToCurrentSlot(const LevelData* level) { return save(m_slot, m_variant, level); }
  /// Writes files through another writer (tests interrupt saves with it); empty for the default.
  void setFileWriter(DataChunk::FileWriter writer) { m_writer = std::move(writer); }
  /// After a set-up: a new battle keeps its restart point in slot 1; a battle resumed from slot
  /// 1 goes on in slot 0, saved at once, so slot 1 keeps the restart point.
  bool saveAfterSetUp(bool resumed, const LevelData* level);

  /// The slot's file read and checked; a file that is missing, damaged or refused (one log
  /// line) gives way to its ".bak"; neither usable gives a file without root. Remembers the slot.
  BattleSaveFile load(int slot, const LevelData* level, int variant);
  /// The same for a file by path.
  static BattleSaveFile loadFile(const std::string& path);
  /// Exactly this file, without its ".bak": a file without root and `problem` set when it is
  /// missing, damaged or refused.
  static BattleSaveFile readFile(const std::string& path, std::string* problem);
  /// A root checked as load does; false with `problem` set when it is refused.
  static bool check(DataChunk* root, BattleSaveFile& file, std::string* problem);
  /// Restores a checked battle root through the host, in the order its parts depend on each
  /// other. False when the host could not begin.
  bool restore(const BattleSaveFile& file);

 private:
  void restoreUnits(const BattleSaveFile& file);

  IBattleSaveHost& m_host;
  int m_slot = 0;
  int m_variant = 0;
  DataChunk::FileWriter m_writer;
};

}  // namespace vorrak

#endif
