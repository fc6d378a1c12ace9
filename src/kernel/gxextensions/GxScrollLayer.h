#ifndef VORRAK_GXEXTENSIONS_GXSCROLLLAYER_H
#define VORRAK_GXEXTENSIONS_GXSCROLLLAYER_H

#include <vector>

#include "base/GxGeometry.h"
#include "layers/GxLayerRGBA.h"

namespace gx {
class GxAction;
class GxArray;
class GxFiniteTimeAction;
class GxNodeRGBA;
}  // namespace gx

namespace vorrak {

/// A fixed list of nodes in one row or column inside a content node, optionally clipped to the
/// view, that follows a dragging finger and coasts after release. It claims a touch only once
/// the finger has moved 30 points along the axis; buttons inside then get the touch cancelled.
class GxScrollLayer : public gx::GxLayerRGBA {
 public:
  enum Direction { kHorizontal = 0, kVertical = 1 };
  /// A member function of the callback's target, called with the layer.
  using ScrollCallback = void (gx::GxObject::*)(GxScrollLayer*);

  /// Distance along the axis after which a touch becomes a scroll.
  static constexpr float kDragThreshold = 30;
  static constexpr int kDefaultTouchPriority = -49;

  GxScrollLayer();
  ~GxScrollLayer() override;

  /// A zero view width or height makes the layer as long as the content on that axis. The
  /// items become children of the content node; the vector is not kept.
  static GxScrollLayer* create(const gx::GxSize& viewSize, int direction, bool clipping, int spacing,
                               const std::vector<gx::GxNode*>& items, const gx::GxPoint& startOffset,
                               const gx::GxSize& endMargin);
  /// Lays the items out; always true.
  virtual bool initWithItems(const gx::GxSize& viewSize, int direction, bool clipping, int spacing,
                             const std::vector<gx::GxNode*>& items, const gx::GxPoint& startOffset,
                             const gx::GxSize& endMargin);

  /// Replaces any earlier callback; called on every frame the content moves by itself. The
  /// target is not retained.
  void setScrollCallback(gx::GxObject* target, ScrollCallback callback);
  /// When on, the content is never clamped and scrolls even when it fits.
  void setOverscrollEnabled(bool enabled) { m_overscroll = enabled; }
  bool isOverscrollEnabled() const { return m_overscroll; }

  /// Only stored: it takes effect at the next registration (set it before entering the scene).
  void setTouchPriority(int priority) override { m_touchPriority = priority; }
  int getTouchPriority() const override { return m_touchPriority; }
  /// A targeted delegate that does not swallow.
  void registerWithTouchDispatcher() override;
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Moves the content by the velocity, clamps it, calls back and damps the velocity.
  void update(float dt) override;

  /// An autoreleased copy of the action runs on every item.
  virtual void runActionOnItems(gx::GxAction* action);
  /// Child k starts after k × delay; with reverse the last child starts first.
  virtual void runActionOnItemsStaggered(bool reverse, gx::GxFiniteTimeAction* action, float delay);
  virtual void stopActionsOnItems();
  virtual unsigned int getContentChildCount();
  /// Null while the content has no children.
  virtual gx::GxArray* getContentChildren();
  /// Slides a row to its end or start in 0.25 s.
  virtual void scrollToEnd();
  virtual void scrollToStart();

  gx::GxNodeRGBA* getContainer() const { return m_content; }
  const gx::GxSize& getContentLength() const { return m_contentLength; }
  /// Content position over (layer length − content length) on the axis: a column reads 1 at its
  /// start, a row 0. Only meaningful while the content is longer than the layer.
  float getScrollFraction() const;
  int getDirection() const { return m_direction; }
  const gx::GxPoint& getVelocity() const { return m_velocity; }
  void setVelocity(const gx::GxPoint& velocity) { m_velocity = velocity; }
  bool isTouching() const { return m_touching; }
  /// Whether the touch under way has become a scroll.
  bool isDragging() const { return m_dragState == 1; }
  /// The items in layout order; owners may swap one for another in place.
  std::vector<gx::GxNode*>& getItemList() { return m_items; }

 protected:
  /// The layer's and the content's length on the scroll axis.
  float layerLength() const;
  float contentAxisLength() const;
  /// The content is no longer than the layer, so there is nothing to scroll.
  bool contentFits() const;

  std::vector<gx::GxNode*> m_items;     ///< children of the content, not retained here
  gx::GxNodeRGBA* m_content = nullptr;  ///< retained
  gx::GxSize m_viewSize;
  int m_direction = kHorizontal;
  bool m_clipping = false;
  int m_touchPriority = kDefaultTouchPriority;
  gx::GxPoint m_lastTouch;  ///< GL points
  gx::GxPoint m_velocity;   ///< points per frame
  bool m_touching = false;
  gx::GxSize m_contentLength;
  gx::GxPoint m_startOffset;
  int m_spacing = 0;
  gx::GxSize m_endMargin;
  int m_dragState = 0;
  float m_dragStart = 0;
  gx::GxObject* m_callbackTarget = nullptr;
  ScrollCallback m_callback = nullptr;
  bool m_overscroll = false;
};

}  // namespace vorrak

#endif
