/*
 * Shared helpers for map nodes: one sets up GL state ahead of a node's own draw calls, the other
 * takes a node off its parent.
 */
#include "map/MapDrawSupport.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "base/GxLog.h"
#include "nodes/GxNode.h"
#include "nodes/GxProtocols.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "solvane/gx/LambdaAction.h"

namespace vorrak {

bool beginNodeDraw(gx::GxNode* node) {
  gx::glStateEnable(node->getGLServerState());
  gx::GxGLProgram* program = node->getShaderProgram();
  GX_ASSERT(program, "No shader program set for this node");
  if (!program) return false;
  // GL writes uniforms to the program in use, so this call has to come before the uniforms are
  // set.
  program->use();
  program->setUniformsForBuiltins();
  return true;
}

void fadeOutAndRemove(gx::GxNode* node, gx::GxRGBAProtocol* colour, float duration) {
  if (duration == 0) {
    colour->setOpacity(0);
    if (node->getParent()) node->removeFromParentAndCleanup(true);
    return;
  }
  node->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(duration, 0),
                                                       solvane::LambdaAction::create([node] {
                                                         // The parent is checked when the fade ends, since
                                                         // the node may have been detached while it ran.
                                                         if (node->getParent()) node->removeFromParentAndCleanup(true);
                                                       })));
}

}  // namespace vorrak
