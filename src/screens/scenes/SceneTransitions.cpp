#include "scenes/SceneTransitions.h"

#include "GxDirector.h"
#include "transitions/GxTransitionFade.h"

namespace vorrak {

void popSceneWithFade(float seconds) {
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  gx::GxScene* below = director->getPreviousScene();
  if (!below) {
    director->popScene();
    return;
  }
  // The fade holds the scene below while the pop takes it off the stack.
  gx::GxTransitionFade* fade = gx::GxTransitionFade::create(seconds, below);
  director->popScene();
  director->replaceScene(fade);
}

}  // namespace vorrak
