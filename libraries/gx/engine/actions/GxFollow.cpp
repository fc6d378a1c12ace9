/*
 * Scrolls the target against the followed node: each step sets its position to half the screen
 * minus the node's position, clamped if a boundary is set. Screen size and limits are worked out
 * once in initWithTarget, so a later change of window size needs another init.
 */
#include "actions/GxFollow.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "base/GxPointExtension.h"
#include "nodes/GxNode.h"

namespace gx {

GxFollow::~GxFollow() { GX_SAFE_RELEASE(m_followedNode); }

GxFollow* GxFollow::create(GxNode* followedNode, const GxRect& rect) {
  auto* follow = new GxFollow();
  follow->initWithTarget(followedNode, rect);
  return gxAutorelease(follow);
}

bool GxFollow::initWithTarget(GxNode* followedNode, const GxRect& rect) {
  GX_ASSERT(followedNode, "");
  GX_SAFE_RETAIN(followedNode);
  GX_SAFE_RELEASE(m_followedNode);
  m_followedNode = followedNode;
  m_boundarySet = !rect.equals(GxRectZero);
  m_boundaryFullyCovered = false;

  const GxSize winSize = GxDirector::sharedDirector()->getWinSize();
  m_fullScreenSize = GxPoint(winSize.width, winSize.height);
  m_halfScreenSize = m_fullScreenSize * 0.5f;

  if (m_boundarySet) {
    // Limits are negated because the target moves opposite to the node. For a 480 x 320 screen and
    // a 1000 x 640 rectangle at the origin, x stays in [-520, 0] and y in [-320, 0].
    m_leftBoundary = -((rect.origin.x + rect.size.width) - m_fullScreenSize.x);
    m_rightBoundary = -rect.origin.x;
    m_topBoundary = -rect.origin.y;
    m_bottomBoundary = -((rect.origin.y + rect.size.height) - m_fullScreenSize.y);
    // A boundary narrower than the screen pins that axis to its middle.
    if (m_rightBoundary < m_leftBoundary)
      m_rightBoundary = m_leftBoundary = (m_leftBoundary + m_rightBoundary) / 2;
    if (m_topBoundary < m_bottomBoundary)
      m_topBoundary = m_bottomBoundary = (m_topBoundary + m_bottomBoundary) / 2;
    if (m_topBoundary == m_bottomBoundary && m_leftBoundary == m_rightBoundary) m_boundaryFullyCovered = true;
  }
  return true;
}

GxObject* GxFollow::copyWithZone(GxZone* zone) {
  auto* copy = zone ? static_cast<GxFollow*>(static_cast<GxObject*>(zone)) : new GxFollow();
  GxAction::copyWithZone(static_cast<GxObject*>(copy));
  return copy;
}

void GxFollow::step(float) {
  if (!m_target || !m_followedNode) return;
  // With half sizes (240, 160), a node at (300, 200) puts the target at (-60, -40).
  const GxPoint wanted = m_halfScreenSize - m_followedNode->getPosition();
  if (!m_boundarySet) {
    m_target->setPosition(wanted);
    return;
  }
  if (m_boundaryFullyCovered) return;
  m_target->setPosition(GxPoint(clampf(wanted.x, m_leftBoundary, m_rightBoundary),
                                 clampf(wanted.y, m_bottomBoundary, m_topBoundary)));
}

// Also true without a followed node, so a bare copy ends at once.
bool GxFollow::isDone() { return !m_followedNode || !m_followedNode->isRunning(); }

void GxFollow::stop() { GxAction::stop(); }

}  // namespace gx
