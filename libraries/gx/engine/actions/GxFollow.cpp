#include "actions/GxFollow.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "base/GxPointExtension.h"
#include "nodes/GxNode.h"

namespace gx {

GxFollow::~GxFollow() { GX_SAFE_RELEASE(m_pFollowedNode); }

GxFollow* GxFollow::create(GxNode* followedNode, const GxRect& rect) {
  auto* follow = new GxFollow();
  follow->initWithTarget(followedNode, rect);
  return gxAutorelease(follow);
}

bool GxFollow::initWithTarget(GxNode* followedNode, const GxRect& rect) {
  GX_ASSERT(followedNode, "");
  GX_SAFE_RETAIN(followedNode);
  GX_SAFE_RELEASE(m_pFollowedNode);
  m_pFollowedNode = followedNode;
  m_bBoundarySet = !rect.equals(GxRectZero);
  m_bBoundaryFullyCovered = false;

  const GxSize winSize = GxDirector::sharedDirector()->getWinSize();
  m_obFullScreenSize = GxPoint(winSize.width, winSize.height);
  m_obHalfScreenSize = m_obFullScreenSize * 0.5f;

  if (m_bBoundarySet) {
    m_fLeftBoundary = -((rect.origin.x + rect.size.width) - m_obFullScreenSize.x);
    m_fRightBoundary = -rect.origin.x;
    m_fTopBoundary = -rect.origin.y;
    m_fBottomBoundary = -((rect.origin.y + rect.size.height) - m_obFullScreenSize.y);
    // A boundary narrower than the screen pins that axis to its middle.
    if (m_fRightBoundary < m_fLeftBoundary)
      m_fRightBoundary = m_fLeftBoundary = (m_fLeftBoundary + m_fRightBoundary) / 2;
    if (m_fTopBoundary < m_fBottomBoundary)
      m_fTopBoundary = m_fBottomBoundary = (m_fTopBoundary + m_fBottomBoundary) / 2;
    if (m_fTopBoundary == m_fBottomBoundary && m_fLeftBoundary == m_fRightBoundary) m_bBoundaryFullyCovered = true;
  }
  return true;
}

GxObject* GxFollow::copyWithZone(GxZone* zone) {
  auto* copy = zone ? static_cast<GxFollow*>(static_cast<GxObject*>(zone)) : new GxFollow();
  GxAction::copyWithZone(static_cast<GxObject*>(copy));
  return copy;
}

void GxFollow::step(float) {
  if (!m_pTarget || !m_pFollowedNode) return;
  const GxPoint wanted = m_obHalfScreenSize - m_pFollowedNode->getPosition();
  if (!m_bBoundarySet) {
    m_pTarget->setPosition(wanted);
    return;
  }
  if (m_bBoundaryFullyCovered) return;
  m_pTarget->setPosition(GxPoint(clampf(wanted.x, m_fLeftBoundary, m_fRightBoundary),
                                 clampf(wanted.y, m_fBottomBoundary, m_fTopBoundary)));
}

bool GxFollow::isDone() { return !m_pFollowedNode || !m_pFollowedNode->isRunning(); }

void GxFollow::stop() { GxAction::stop(); }

}  // namespace gx
