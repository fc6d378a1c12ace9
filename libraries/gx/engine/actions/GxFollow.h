#ifndef GX_ACTIONS_GXFOLLOW_H
#define GX_ACTIONS_GXFOLLOW_H

#include "actions/GxAction.h"
#include "base/GxGeometry.h"

namespace gx {

/// Moves its target (a layer) so that a followed node stays centred on screen, optionally
/// within a boundary rectangle; done when the followed node stops running.
class GxFollow : public GxAction {
 public:
  GxFollow() = default;
  ~GxFollow() override;

  /// Retains the followed node; a zero rectangle means no boundary. Autoreleased.
  static GxFollow* create(GxNode* followedNode, const GxRect& rect = GxRectZero);
  bool initWithTarget(GxNode* followedNode, const GxRect& rect = GxRectZero);

  bool isBoundarySet() const { return m_boundarySet; }
  void setBoudarySet(bool value) { m_boundarySet = value; }

  /// The copy carries the tag only.
  GxObject* copyWithZone(GxZone* zone) override;
  void step(float dt) override;
  bool isDone() override;
  void stop() override;

 private:
  GxNode* m_followedNode = nullptr;  ///< retained
  bool m_boundarySet = false;
  bool m_boundaryFullyCovered = false;
  GxPoint m_halfScreenSize;
  GxPoint m_fullScreenSize;
  float m_leftBoundary = 0;
  float m_rightBoundary = 0;
  float m_topBoundary = 0;
  float m_bottomBoundary = 0;
};

}  // namespace gx

#endif
