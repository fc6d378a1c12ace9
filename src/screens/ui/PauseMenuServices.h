#ifndef VORRAK_UI_PAUSEMENUSERVICES_H
#define VORRAK_UI_PAUSEMENUSERVICES_H

#include "core/ServiceSlot.h"

namespace gx {
class GxScene;
}

namespace vorrak {

/// What the pause menu asks of the battle scene and the achievement store, which are built
/// apart. The battle and the achievements install theirs; the defaults answer like a battle
/// outside the arena that was not started from a location, with nothing to submit.
class PauseMenuServices : public ServiceSlot<PauseMenuServices> {
 public:
  virtual ~PauseMenuServices() = default;

  /// The battle runs the arena (its arena handler is set).
  virtual bool isArenaBattle(gx::GxScene* battle) { return false; }
  /// The battle was started through a location, the level start popup or the arena selection.
  virtual bool isLocationBattle(gx::GxScene* battle) { return false; }
  /// The two leaderboard scores of the profile go to the game network.
  virtual void submitLeaderboardScores() {}
  /// The achievement progress file is written.
  virtual void saveAchievementProgress() {}
};

}  // namespace vorrak

#endif
