#ifndef VORRAK_BATTLE_ACTIONRECORDER_H
#define VORRAK_BATTLE_ACTIONRECORDER_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Coordinate.h"
#include "core/IGameEventReceiver.h"
#include "nodes/GxNode.h"
#include "units/UnitSaveState.h"

namespace gx {
class GxAction;
class GxFiniteTimeAction;
}  // namespace gx

namespace vorrak {

class DataChunk;
class GameObject;
class HexMap;
class HexTile;
class Message;
class Player;
class Unit;
struct AbilityCastingInfo;

/// One top-level action of a recorded computer turn.
struct RecordedAction {
  int32_t kind = 0;
  int32_t actorId = -1;
  int32_t targetId = -1;
  std::string name;  ///< a faction id (kinds 16, 17, 19, 20)
  int32_t tileX = -1;
  int32_t tileY = -1;
  /// Kinds 16 and 17 as recorded; never saved, so a record read back has none.
  std::shared_ptr<AbilityCastingInfo> castInfo;

  /// A fresh copy of the cast request for kinds 16 and 17; empty for every other kind.
  std::shared_ptr<AbilityCastingInfo> copyCastInfo() const;
};

/// Writes down what a computer-controlled side does in its hidden turn, with a snapshot of the
/// battle at the turn's start, and replays it to the human side afterwards. One per battle: a
/// child node of the battle scene, purged with it.
class ActionRecorder : public gx::GxNode, public IGameEventReceiver {
 public:
  /// Created on the first call; held by one reference until purge.
  static ActionRecorder* getInstance();
  /// The instance when there is one; never creates it.
  static ActionRecorder* existingInstance();
  static void purge();

  ~ActionRecorder() override;

  bool isRecording() const { return m_recording; }
  /// True while a replay runs.
  bool hasReplay() const { return m_replaying; }
  bool isSkipping() const { return m_skipping; }
  bool hasRecords() const { return !m_records.empty(); }
  /// The records came from a battle save: they carry no cast requests and are not replayed.
  bool hasRestoredRecords() const { return m_restoredRecords; }
  const std::vector<RecordedAction>& getRecords() const { return m_records; }
  Player* getViewer() const { return m_viewer; }
  Player* getRecordedPlayer() const { return m_recordedPlayer; }
  int getExpectedMessage() const { return m_expectedMessage; }
  uint64_t getRandomStateAtSnapshot() const { return m_rngAtSnapshot; }
  const std::vector<UnitSaveState>& getUnitSnapshots() const { return m_unitSnapshots; }

  /// Appends every record that passes the visibility test for the player to `out` (when given);
  /// without `out`, true at the first one that passes.
  bool findRecordsFor(Player* player, std::vector<RecordedAction>* out = nullptr) const;
  /// The first record that passes the visibility test; null when none does.
  const RecordedAction* findFirstRecordFor(Player* player) const;
  /// Whether the turn handler should hand the turn to a replay for the player.
  bool hasReplayFor(Player* player) const;
  bool isRecordVisibleTo(Player* player, const RecordedAction& record) const;
  /// Skipping, a hidden computer turn being recorded, or a loading scene running.
  bool isActionHidden() const;
  /// The battle map's proc handler still has procs queued or running.
  bool hasPendingProcs() const;
  void resetTurnState() { m_reserved = 0; }

  void takeSnapshot();
  void restoreSnapshot();

  /// Fast-forwards the running replay; nothing unless a replay runs that is not skipped yet.
  void skipReplay();
  /// The HUD's skip control: the same as skipReplay, so asking twice changes nothing more.
  void startReplay() { skipReplay(); }
  void replayNextRecordedAction();
  void finishReplay();

  /// Chunk 6: the records (without casts), the random state and the unit snapshots; autoreleased.
  DataChunk* toDataChunk() const;
  /// Reads chunk 6. A damaged chunk is refused with one log line and false: the recorder then
  /// holds no records and no snapshot, so the battle goes on without a replay.
  bool fromDataChunk(DataChunk* chunk);

  void handleEvent(const Message& message) override;

 private:
  ActionRecorder();
  bool initRecorder();

  void record(const Message& message);
  void onCompletion(const Message& message);
  void startReplayOfTurn();
  void cleanUpCast(const Message& message);
  void scheduleNextStep(float delay);
  void runAfter(float delay, std::function<void()> function);

  // Replay steps.
  void showPreview(const RecordedAction& record, Unit* actorUnit, Unit* target, HexTile* tile);
  void executeRecord(Unit* actorUnit, GameObject* actorObject, Unit* target, HexTile* tile);
  /// Merges the actor's consecutive move records into its path; false when it cannot walk.
  bool executeMove(Unit* actorUnit);
  void retainAffectedUnits(const RecordedAction& record, Unit* actorUnit);
  void releaseAffectedUnits();
  void moveCameraTowards(const RecordedAction& record);
  void revealTile(HexTile* tile, bool animated);
  void concealTile(HexTile* tile, bool animated);
  void revealUnit(Unit* unit, float fade);
  void concealUnit(Unit* unit, float fade);
  float normalAnimationSpeed() const;
  HexTile* tileOf(const RecordedAction& record) const;

  HexMap* m_hexMap = nullptr;
  bool m_replaying = false;
  bool m_skipping = false;
  bool m_recording = false;
  bool m_restoredRecords = false;
  Player* m_recordedPlayer = nullptr;
  std::vector<RecordedAction> m_records;
  std::vector<RecordedAction> m_replayQueue;  ///< what the running replay has still to execute
  Player* m_viewer = nullptr;
  Unit* m_currentActor = nullptr;        ///< retained
  std::map<int, Unit*> m_affectedUnits;  ///< by actor id; values retained
  bool m_previewShown = false;
  gx::GxAction* m_pendingContinuation = nullptr;  ///< retained
  bool m_stepVisible = false;
  int32_t m_expectedMessage = -1;
  DataChunk* m_scriptSnapshot = nullptr;  ///< retained
  std::vector<UnitSaveState> m_unitSnapshots;
  std::vector<bool> m_snapshotPresent;  ///< per snapshot entry: a unit stood under its id
  uint64_t m_rngAtSnapshot = 0;
  uint64_t m_rngAtReplayStart = 0;
  int32_t m_reserved = 0;
  int32_t m_idCounterAtSnapshot = 0;
  std::vector<Coordinate> m_revealedTiles;
};

}  // namespace vorrak

#endif
