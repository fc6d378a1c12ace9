#ifndef VORRAK_BATTLE_BATTLECAMERASTAGE_H
#define VORRAK_BATTLE_BATTLECAMERASTAGE_H

#include "battle/CameraMoveQueue.h"

namespace vorrak {

class GameScene;

/// Scripted camera moves on the battle scene's map: its node is the camera, its fog reveals
/// and hides, and a target is a living unit (one the first player sees first) or else a
/// scripted object of the name.
class BattleCameraStage : public ICameraStage {
 public:
  /// The scene is not retained; its map is asked for on each call.
  explicit BattleCameraStage(GameScene& scene) : m_scene(scene) {}

  gx::GxNode* getMapNode() override;
  bool findTarget(const std::string& targetName, Coordinate& target) override;
  bool hasTile(const Coordinate& tile) override;
  gx::GxFiniteTimeAction* createMoveAction(const Coordinate& tile, float seconds) override;
  void revealArea(const Coordinate& tile, int radius) override;
  void hideArea(const Coordinate& tile, int radius) override;
  void setRevealTrail(bool on, int radius) override;

 private:
  GameScene& m_scene;
};

}  // namespace vorrak

#endif
