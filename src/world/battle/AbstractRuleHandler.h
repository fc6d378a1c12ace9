#ifndef VORRAK_BATTLE_ABSTRACTRULEHANDLER_H
#define VORRAK_BATTLE_ABSTRACTRULEHANDLER_H

#include "base/GxObject.h"

namespace vorrak {

class GameScene;

/// Base of the battle's rule handlers: it knows the battle scene and announces the end of the
/// game a second after a handler decides it.
class AbstractRuleHandler : public gx::GxObject {
 public:
  /// Not retained. Always true.
  bool setGameScene(GameScene* scene);
  GameScene* getGameScene() const { return m_scene; }
  /// Runs on the scene: wait one second, then dispatch PlayerMessage 33 (1, 0) naming the
  /// winner, or no player when the object is not a player. The object is held until then.
  /// Nothing without a scene.
  void scheduleGameEnd(gx::GxObject* winner);

 private:
  GameScene* m_scene = nullptr;
};

}  // namespace vorrak

#endif
