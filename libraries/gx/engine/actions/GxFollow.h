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

  bool isBoundarySet() const { return m_bBoundarySet; }
  void setBoudarySet(bool value) { m_bBoundarySet = value; }

  /// The copy carries the tag only.
  GxObject* copyWithZone(GxZone* zone) override;
  void step(float dt) override;
  bool isDone() override;
  void stop() override;

 private:
  GxNode* m_pFollowedNode = nullptr;  ///< retained
  bool m_bBoundarySet = false;
  bool m_bBoundaryFullyCovered = false;
  GxPoint m_obHalfScreenSize;
  GxPoint m_obFullScreenSize;
  float m_fLeftBoundary = 0;
  float m_fRightBoundary = 0;
  float m_fTopBoundary = 0;
  float m_fBottomBoundary = 0;
};

}  // namespace gx

#endif
