#ifndef VORRAK_BATTLE_BATTLESESSION_H
#define VORRAK_BATTLE_BATTLESESSION_H

#include <cstdint>
#include <functional>
#include <vector>

#include "base/GxObject.h"
#include "battle/GameStartParameters.h"
#include "core/IGameEventReceiver.h"

namespace vorrak {

class GameScene;
struct BattleSaveFile;

/// One battle started straight from its parameters, without the screens before it: the
/// battle's generators are seeded, the scene is prepared, set up and made the director's scene,
/// and once it is on stage the first turn begins, "gamestate" becomes 1 and message 1 goes out,
/// as the loading scene does it; or the battle of a save file is restored and its saved turn
/// resumed. It then hears how the battle ends. At every turn start the process-wide generator
/// is seeded again from the seed and the turn's number, so that a battle resumed in a new
/// process draws what the uninterrupted one drew. Main thread only.
class BattleSession : public gx::GxObject, public IGameEventReceiver {
 public:
  /// How the battle ended, once it has.
  struct Outcome {
    bool ended = false;
    /// 33 a side has won, 36 the first player won the level, 37 or 225 the first player lost.
    int message = 0;
    int winnerIndex = -1;  ///< seat of the winner; -1 when none is named
    int loserIndex = -1;   ///< seat of the side left without units (225); -1 otherwise
  };

  /// Autoreleased; the caller keeps it for as long as it wants to hear the outcome.
  static BattleSession* create();
  ~BattleSession() override;

  /// `controllers` says who plays each seat instead of the level (0 a person, 2 the computer).
  /// False when the parameters name no level or the set-up fails; nothing is started then.
  bool start(const GameStartParameters::Handle& parameters, uint64_t seed, std::vector<int> controllers = {});
  /// Restores the checked battle save, taken when its turn began (the turn-start hook's save),
  /// and starts that turn afresh; the battle's generator takes the saved state. False when the
  /// file holds no battle or the restore fails.
  bool resume(const BattleSaveFile& file, uint64_t seed);
  /// Called with the turn's number at each turn start, before anything else hears of it.
  void setTurnStartHook(std::function<void(int)> hook) { m_turnStartHook = std::move(hook); }
  /// Null before a start that succeeded.
  GameScene* getScene() const { return m_scene; }
  /// The first turn has begun.
  bool hasBegun() const { return m_begun; }
  const Outcome& getOutcome() const { return m_outcome; }

  /// Begins the battle at the first frame the scene is on stage.
  void update(float dt) override;
  void handleEvent(const Message& message) override;

 private:
  BattleSession() = default;
  /// Puts the prepared scene on stage and hears the battle's end.
  void stage(GameScene* scene);
  void begin();
  int seatOf(const Message& message) const;

  GameScene* m_scene = nullptr;  ///< retained
  bool m_begun = false;
  bool m_scheduled = false;
  uint64_t m_seed = 0;
  std::function<void(int)> m_turnStartHook;
  Outcome m_outcome;
};

}  // namespace vorrak

#endif
