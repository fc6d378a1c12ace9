#ifndef VORRAK_APP_BATTLESTART_H
#define VORRAK_APP_BATTLESTART_H

#include <functional>
#include <string>

#include "BattleLaunch.h"
#include "battle/GameStartParameters.h"
#include "core/ServiceSlot.h"
#include "hud/BattleScreenServices.h"

namespace vorrak {

class BattleSession;
class LevelData;

/// A battle started from the command line instead of the menus: loads what the boot and
/// loading scenes would (texts, the level database, the battle's sheets), starts the session
/// and tells how the battle ended. Main thread only; start() after the application launched.
class BattleStart {
 public:
  explicit BattleStart(BattleLaunch launch) : m_launch(std::move(launch)) {}
  ~BattleStart();
  BattleStart(const BattleStart&) = delete;
  BattleStart& operator=(const BattleStart&) = delete;

  /// What the boot scene loads before any battle: texts, the object scripts' hook, the animation
  /// table and the level database.
  static void loadGameData();
  /// The game network's module, declared and initialised once per run as the main menu does;
  /// a battle started here has no main menu before it.
  static void startGameNetwork();
  /// What the battle's loading scene loads before the map is built: the HUD's sheets and those
  /// the level's layers draw from; a sheet that cannot be loaded is logged. `meanwhile` runs on
  /// this thread while the sheets' images are decoded on workers.
  static void loadBattleSheets(const LevelData& level, const std::function<void()>& meanwhile = nullptr);
  /// The computer plans on its calculator's worker thread. With `fixedStep` the main thread
  /// takes each plan in the frame after its step began, so a fixed-step run plays the same frame
  /// by frame; else a plan is taken in the first frame after it is ready.
  static void planOnWorker(bool fixedStep);
  /// The start parameters of the launch's battle on `level`: its variant, at a fixed level at which
  /// every unit has several of its abilities, against the computer when a person plays a side.
  static GameStartParameters::Handle createParameters(const LevelData::Handle& level, const BattleLaunch& launch);
  /// False, with the reason in the log, when the battle could not be started.
  bool start();
  /// A side has won or lost, or the battle of computer players reached its round bound (a draw).
  bool hasEnded() const;
  bool isDrawn() const { return m_drawn; }
  /// Once after the end: the result as a label over the battle, kept until the window closes; a
  /// drawn battle stands still behind it.
  void showResultOnce();
  /// One line: who won, or that the battle was drawn at its round bound, after how many turns,
  /// units left per side and (unless `withFrames` is false) the frames run; or that `frames` ran
  /// out.
  std::string resultLine(unsigned frames, bool withFrames = true) const;
  /// Once the turn to save has started and the save is written: the line to print before
  /// quitting (with the battle frame the save was taken at); empty before.
  const std::string& getTurnSaveLine() const { return m_turnSaveLine; }
  /// The save of the turn to save failed.
  bool hasTurnSaveFailed() const { return m_turnSaveFailed; }
  /// Writes the battle to the end-save file when one is asked for; false when that fails.
  bool writeEndSave();

 private:
  BattleLaunch m_launch;
  /// The battle's HUD and the other screens it asks for, while this start lives.
  BattleScreenServices m_screens;
  ServiceScope<GameSceneServices> m_screensScope{&m_screens};
  BattleSession* m_session = nullptr;  ///< retained
  bool m_resultShown = false;
  bool m_drawn = false;
  /// Frame of the first turn start in this process; a resumed battle counts from its own.
  long m_beginFrame = -1;
  std::string m_turnSaveLine;
  bool m_turnSaveFailed = false;

  void onTurnStart(int turn);
};

}  // namespace vorrak

#endif
