#ifndef VORRAK_BATTLE_ARENAHANDLER_H
#define VORRAK_BATTLE_ARENAHANDLER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/ArenaRewardData.h"
#include "core/IGameEventReceiver.h"

namespace vorrak {

class DataChunk;
class GameRules;
class Player;

/// What the arena's waves need of the battle; the battle scene implements it.
class IArenaBattle {
 public:
  virtual ~IArenaBattle() = default;
  virtual const GameRules& getRules() const = 0;
  /// Seat of the player whose turn it is; 0 is the human side.
  virtual int getCurrentPlayerIndex() const = 0;
  virtual int getFixedDifficultyLevel() const = 0;
  virtual void setFixedDifficultyLevel(int level) = 0;
  /// Stops every running quest, loads the quest file and starts its instant quests.
  virtual void startWaveQuests(const std::string& questFile) = 0;
  /// Stops every quest and forgets the finished ones.
  virtual void clearQuests() = 0;
  /// The quest objective panel shows the text with "WAVE_NR" = wave.
  virtual void showObjective(const std::string& textKey, int wave) = 0;
  /// Takes every marker off the map (messages 190 and 192).
  virtual void removeMarkers() = 0;
  /// In seating order.
  virtual std::vector<Player*> getPlayers() const = 0;
  /// The level-won result of an arena: no files, no difficulty, the reward screen, no cutscene.
  virtual void finishArena() = 0;
  /// Achievements: enemy kills since the last end of turn; one wave cleared; the arena won.
  virtual void offerKillStreak(int kills) {}
  virtual void progressWaveCount() {}
  virtual void evaluateArenaEnd(bool flawless, bool lastSurvivor) {}
};

/// Runs the waves of an arena battle: one row of the encounter table per wave, started on the
/// human side's turn, cleared when its quest reports the encounter finished; an endless arena
/// starts over and grows harder.
class ArenaHandler : public IGameEventReceiver {
 public:
  enum Phase : int32_t { kWaiting = 0, kRunning = 1, kWon = 2 };

  /// Null when the table at the path is empty or unreadable. Registers on the game's bus.
  static std::unique_ptr<ArenaHandler> create(IArenaBattle& battle, const std::string& tablePath,
                                              IArenaRewardLoader* rewards = nullptr);
  /// Null unless the chunk is a whole arena record (type 44) whose table path stays below the
  /// data folder and whose table loads.
  static std::unique_ptr<ArenaHandler> fromDataChunk(IArenaBattle& battle, DataChunk* chunk,
                                                     IArenaRewardLoader* rewards = nullptr);
  ~ArenaHandler() override;
  ArenaHandler(const ArenaHandler&) = delete;
  ArenaHandler& operator=(const ArenaHandler&) = delete;

  DataChunk* toDataChunk() const;
  void handleEvent(const Message& message) override;

  int getWaveCount() const { return static_cast<int>(m_waves.size()); }
  /// Waves cleared in this run.
  int getWaveNumber() const { return m_wavesDone; }
  int getWavesCleared() const { return m_wavesCleared; }
  Phase getPhase() const { return m_phase; }
  bool isNextWaveHarder() const { return m_nextWaveHarder; }
  bool isPartyLost() const { return m_partyLost; }
  int getKillsInTurn() const { return m_killsInTurn; }
  int getTurnsInWave() const { return m_turnsInWave; }
  const ArenaRewardList& getRewards() const { return m_rewards; }

 private:
  struct Wave {
    std::string name;
    std::string questFile;  ///< empty: the wave loads no quests
  };

  explicit ArenaHandler(IArenaBattle& battle) : m_battle(battle) {}
  bool isWaveDue(const Message& message) const;
  void startNextWave();
  void onEncounterFinished();
  void onWaveCleared();
  void onUnitKilled(const Message& message);
  /// The fixed level the wave after `waves` cleared ones is fought at.
  int levelAfter(int waves) const;
  void showObjective(const char* textKey) const;

  IArenaBattle& m_battle;
  std::string m_tablePath;
  std::string m_directory;
  std::vector<Wave> m_waves;
  Phase m_phase = kWaiting;
  int32_t m_wavesDone = 0;
  int32_t m_waveIndex = 0;
  int32_t m_turnsInWave = 0;
  bool m_nextWaveHarder = false;
  ArenaRewardList m_rewards;
  bool m_endless = false;
  bool m_tutorial = false;
  bool m_partyLost = false;
  int16_t m_killsInTurn = 0;
  int32_t m_wavesCleared = 0;
};

}  // namespace vorrak

#endif
