/*
 * Moves a node to where its target is in view, either by one step per update or by a single action
 * that glides there. Both ask the virtual getTargetPosition, so HexMapChaseCam only has to replace
 * the destination. While m_catchUpAction is set, update stands aside; the last step of the
 * sequence clears it through forgetCatchUp.
 */
#include "map/Chaser.h"

#include <algorithm>
#include <cmath>

#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionTransform.h"
#include "base/GxPointExtension.h"
#include "map/HexMap.h"
#include "nodes/GxNode.h"
#include "solvane/gx/LambdaAction.h"

namespace vorrak {

Chaser::Chaser(gx::GxNode* node) : m_node(node), m_self(std::make_shared<Chaser*>(this)) {}

Chaser::~Chaser() {
  m_self.reset();
  GX_SAFE_RELEASE(m_catchUpAction);
}

void Chaser::setTarget(gx::GxObject* target) {
  auto* node = dynamic_cast<gx::GxNode*>(target);
  if (node == m_target.get()) return;
  m_target = gx::gxShared(node);
}

void Chaser::update(float dt) {
  if (!m_target || m_catchUpAction || !m_node) return;
  const gx::GxPoint current = m_node->getPosition();
  const gx::GxPoint difference = getTargetPosition() - current;
  const float distance = gx::gxpLength(difference);
  // Avoids a division by zero at the destination. The substitute direction has no effect, as the
  // step is then cut to the zero difference.
  const gx::GxPoint direction = distance > 0 ? difference * (1.0f / distance) : gx::GxPoint(1, 0);
  // At speed 10 and distance 50 the factor is 5, so a frame of 0.02 seconds moves 1 point. Within
  // 10 points the factor stays at 1.
  gx::GxPoint step = direction * (m_speed * dt * std::max(distance * 0.1f, 1.0f));
  if (distance < gx::gxpLength(step)) step = difference;
  m_node->setPosition(current + step);
}

void Chaser::catchUp(float duration) {
  if (m_catchUpAction) {
    if (m_node) m_node->stopAction(m_catchUpAction);
    // A stopped sequence never reaches its last step, so the reference has to be dropped here.
    forgetCatchUp();
  }
  // Without a target there is nowhere to go.
  if (!m_target || !m_node) return;
  if (duration <= 0) {
    m_node->setPosition(getTargetPosition());
    return;
  }
  std::weak_ptr<Chaser*> self = m_self;
  // The destination is worked out once, when the glide starts; if the target moves meanwhile,
  // update follows it after the sequence ends.
  m_catchUpAction = gx::GxSequence::createWithTwoActions(
      gx::GxEaseSineOut::create(gx::GxMoveTo::create(duration, getTargetPosition())),
      solvane::LambdaAction::create([self] {
        if (auto chaser = self.lock()) (*chaser)->forgetCatchUp();
      }));
  m_catchUpAction->retain();
  m_node->runAction(m_catchUpAction);
}

gx::GxPoint Chaser::getTargetPosition() {
  if (!m_target || !m_node) return m_node ? m_node->getPosition() : gx::GxPoint();
  const gx::GxPoint world = m_target->convertToWorldSpace(gx::GxPoint(0, 0));
  const gx::GxPoint point = m_node->convertToNodeSpace(world) * m_node->getScale();
  // With a view 800 wide, a target at x 300 in the node and scale 2, the node goes to x 400 - 600
  // = -200.
  return gx::GxPoint(m_viewSize.width / 2 - point.x, m_viewSize.height / 2 - point.y);
}

void Chaser::forgetCatchUp() { GX_SAFE_RELEASE_NULL(m_catchUpAction); }

HexMapChaseCam::HexMapChaseCam(HexMap* map) : Chaser(map), m_map(map) { setSpeed(15); }

gx::GxPoint HexMapChaseCam::getTargetPosition() {
  if (!getTarget() || !m_map) return Chaser::getTargetPosition();
  return m_map->getCenteringPosition(getTarget()->getPosition(), m_map->getScale());
}

}  // namespace vorrak
