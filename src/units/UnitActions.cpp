/*
 * Builds actions that take a node off its parent.
 */
#include "units/UnitActions.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "nodes/GxNode.h"
#include "solvane/gx/LambdaAction.h"

namespace vorrak {

gx::GxFiniteTimeAction* removeSelf(gx::GxNode* node) {
  // The pointer is captured without a retain, so the node must still exist when the action runs.
  return solvane::LambdaAction::create([node] { node->removeFromParentAndCleanup(true); });
}

gx::GxFiniteTimeAction* fadeOutAndRemove(gx::GxNode* node, float seconds) {
  return gx::GxSequence::createWithTwoActions(gx::GxFadeOut::create(seconds), removeSelf(node));
}

}  // namespace vorrak
