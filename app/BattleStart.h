#ifndef VORRAK_APP_BATTLESTART_H
#define VORRAK_APP_BATTLESTART_H

#include <string>

#include "BattleLaunch.h"

namespace vorrak {

class BattleSession;

/// A battle started from the command line instead of the menus: loads what the boot and
/// loading scenes would (texts, the level database, the battle's sheets), starts the session
/// and tells how the battle ended. Main thread only; start() after the application launched.
class BattleStart {
 public:
  explicit BattleStart(BattleLaunch launch) : m_launch(std::move(launch)) {}
  ~BattleStart();
  BattleStart(const BattleStart&) = delete;
  BattleStart& operator=(const BattleStart&) = delete;

  /// The computer plans on the main thread, so a fixed-step run plays the same frame by frame.
  static void planOnMainThread();
  /// False, with the reason in the log, when the battle could not be started.
  bool start();
  bool hasEnded() const;
  /// Once after the end: the result as a label over the battle, kept until the window closes.
  void showResultOnce();
  /// One line: who won, after how many turns, units left per side and the frames run; or that
  /// `frames` ran out.
  std::string resultLine(unsigned frames) const;

 private:
  BattleLaunch m_launch;
  BattleSession* m_session = nullptr;  ///< retained
  bool m_resultShown = false;
};

}  // namespace vorrak

#endif
