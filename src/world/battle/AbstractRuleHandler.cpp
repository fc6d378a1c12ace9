/*
 * Ends a battle with a delay: scheduleGameEnd queues a wait and a lambda on the scene given to
 * setGameScene, and the lambda dispatches the game-over message, so the scene must be set first.
 */
#include "battle/AbstractRuleHandler.h"

#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxLog.h"
#include "base/GxSharedPtr.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "solvane/gx/LambdaAction.h"

namespace vorrak {

namespace {
constexpr float kGameEndDelay = 1.0f;
}

bool AbstractRuleHandler::setGameScene(GameScene* scene) {
  m_scene = scene;
  return true;
}

void AbstractRuleHandler::scheduleGameEnd(gx::GxObject* winner) {
  if (!m_scene) {
    gx::engineLog("AbstractRuleHandler: no battle scene to end the game on");
    return;
  }
  // The lambda copies this pointer, which keeps the winner alive through the delay even if its
  // other owners release it.
  gx::gx_shared_ptr<gx::GxObject> held = gx::gxShared(winner);
  m_scene->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxDelayTime::create(kGameEndDelay), solvane::LambdaAction::create([held] {
        const PlayerMessage gameOver(kMsgGameOver, 1, 0, dynamic_cast<Player*>(held.get()));
        GameEventDispatcher::getInstance()->dispatch(&gameOver);
      })));
}

}  // namespace vorrak
