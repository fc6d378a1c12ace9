/*
 * Lays nodes out in a row or column on a content node and scrolls by moving that node. Touch moves
 * never set the position: they add to m_velocity, and the per-frame update turns velocity into
 * movement, clamps it, calls back and slows it down. The same path therefore serves dragging and
 * coasting, with m_touching choosing how fast the velocity fades. The slides to start and end
 * bypass it and move the content with an action. Lengths are fixed at init, and clamping, fit test
 * and scroll fraction all compare the content's length with the layer's.
 */
#include "gxextensions/GxScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxArray.h"
#include "gxextensions/TouchTakeover.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "nodes/GxNodeRGBA.h"
#include "solvane/gx/ScissorNode.h"

namespace vorrak {

namespace {

// Coasting keeps v × 1000 / (1000 + 3000 × dt) of the velocity each frame.
constexpr float kDampingBase = 1000;
// At 60 frames a second this keeps 1000 / 1050, about 0.95, of the velocity per frame, so 10
// becomes about 9.5.
constexpr float kDampingPerSecond = 3000;
// A velocity component this small stops.
constexpr float kRestSpeed = 2;
constexpr float kEdgeSlideSeconds = 0.25f;

}  // namespace

GxScrollLayer::GxScrollLayer() = default;

GxScrollLayer::~GxScrollLayer() { GX_SAFE_RELEASE(m_content); }

GxScrollLayer* GxScrollLayer::create(const gx::GxSize& viewSize, int direction, bool clipping, int spacing,
                                     const std::vector<gx::GxNode*>& items, const gx::GxPoint& startOffset,
                                     const gx::GxSize& endMargin) {
  auto* layer = new GxScrollLayer();
  return gx::gxCreated(layer,
                       layer->initWithItems(viewSize, direction, clipping, spacing, items, startOffset, endMargin));
}

bool GxScrollLayer::initWithItems(const gx::GxSize& viewSize, int direction, bool clipping, int spacing,
                                  const std::vector<gx::GxNode*>& items, const gx::GxPoint& startOffset,
                                  const gx::GxSize& endMargin) {
  GxLayerRGBA::init();
  ignoreAnchorPointForPosition(false);
  setTouchEnabled(true);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  m_viewSize = viewSize;
  m_direction = direction;
  m_clipping = clipping;
  m_spacing = spacing;
  m_endMargin = endMargin;

  GX_SAFE_RELEASE_NULL(m_content);
  m_content = gx::GxNodeRGBA::create();
  m_content->setCascadeOpacityEnabled(true);
  m_content->setCascadeColorEnabled(true);
  solvane::ScissorNode* scissor = nullptr;
  // Clipping needs both view sides to be positive. The size starts at zero because the layer's
  // size is known only after the items are laid out.
  if (clipping && viewSize.width > 0 && viewSize.height > 0) scissor = solvane::ScissorNode::create(gx::GxSize(0, 0));
  if (scissor) {
    addChild(scissor);
    scissor->addChild(m_content);
  } else {
    addChild(m_content);
  }
  // Other methods use m_content without a null check, so the layer holds its own reference besides
  // the parent's.
  m_content->retain();

  m_startOffset = startOffset;
  m_contentLength = gx::GxSize(startOffset.x + endMargin.width, startOffset.y + endMargin.height);
  // Every item adds one spacing, one more than there are gaps.
  if (direction == kHorizontal) {
    // Three items 100 wide with spacing 10 and no margins give -10 + 3 × 110 = 320.
    m_contentLength.width -= static_cast<float>(spacing);
  } else {
    m_contentLength.height -= static_cast<float>(spacing);
  }
  m_items.clear();
  if (direction == kHorizontal) {
    float x = startOffset.x;
    for (gx::GxNode* item : items) {
      const gx::GxSize size = item->getContentSize();
      const gx::GxPoint anchor = item->getAnchorPoint();
      // A node is positioned by its anchor point. With x = 20, a width of 100 and an anchor of 0.5
      // the position is 70, which puts the left edge at 20.
      item->setPosition(gx::GxPoint(x + size.width * anchor.x, startOffset.y + size.height * anchor.y));
      x += static_cast<float>(spacing) + size.width;
      m_contentLength.width += static_cast<float>(spacing) + size.width;
      m_contentLength.height = std::max(m_contentLength.height, size.height);
      m_content->addChild(item);
      m_items.push_back(item);
    }
  } else if (direction == kVertical) {
    // Needs a pass of its own: positions in a column are measured down from the content's top, so
    // the full height must be known before the first item is placed.
    for (gx::GxNode* item : items) {
      const gx::GxSize size = item->getContentSize();
      m_contentLength.height += static_cast<float>(spacing) + size.height;
      m_contentLength.width = std::max(m_contentLength.width, size.width);
    }
    // The first item at the top, its top edge the start offset below the content's top.
    float y = startOffset.y;
    for (gx::GxNode* item : items) {
      const gx::GxSize size = item->getContentSize();
      const gx::GxPoint anchor = item->getAnchorPoint();
      // In a content 320 high, a first item 100 high with anchor 0.5 and no offset gets y = 270
      // and covers 220 to 320.
      item->setPosition(gx::GxPoint(startOffset.x + size.width * anchor.x,
                                    m_contentLength.height - y - size.height * (1 - anchor.y)));
      y += static_cast<float>(spacing) + size.height;
      m_content->addChild(item);
      m_items.push_back(item);
    }
  } else {
    // Any other direction leaves the items where their owner put them, and they add nothing to the
    // content length.
    for (gx::GxNode* item : items) {
      m_content->addChild(item);
      m_items.push_back(item);
    }
  }

  const gx::GxSize layerSize(viewSize.width > 0 ? viewSize.width : m_contentLength.width,
                             viewSize.height > 0 ? viewSize.height : m_contentLength.height);
  setContentSize(layerSize);
  if (scissor) {
    scissor->setContentSize(layerSize);
    scissor->setPosition(gx::GxPoint(0, 0));
  }
  m_content->setContentSize(m_contentLength);
  // Lines up the tops: a layer 200 high with content 320 high starts at y = -120, and scrolling to
  // the last item raises it to 0.
  if (direction == kVertical) m_content->setPositionY(layerSize.height - m_contentLength.height);
  scheduleUpdate();
  return true;
}

void GxScrollLayer::setScrollCallback(gx::GxObject* target, ScrollCallback callback) {
  m_callbackTarget = target;
  m_callback = callback;
}

void GxScrollLayer::registerWithTouchDispatcher() {
  if (gx::GxTouchDispatcher* dispatcher = gx::GxDirector::sharedDirector()->getTouchDispatcher())
    dispatcher->addTargetedDelegate(this, m_touchPriority, false);
}

bool GxScrollLayer::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  const gx::GxPoint point = touch->getLocation();
  if (!isVisible()) return false;
  const gx::GxPoint local = convertToNodeSpace(point);
  // The layer's own size is the view size, or the content's length where the view gave none.
  const gx::GxSize& size = getContentSize();
  if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return false;
  m_dragStart = m_direction == kHorizontal ? point.x : point.y;
  m_dragState = 0;
  m_lastTouch = point;
  // Velocity left from coasting is not cleared here, but update() now halves it each frame, so a
  // touch brings the content quickly to rest.
  m_touching = true;
  return true;
}

void GxScrollLayer::gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) {
  if (!m_overscroll && contentFits()) return;
  const gx::GxPoint point = touch->getLocation();
  const float along = m_direction == kHorizontal ? point.x : point.y;
  // Measures the distance from where the touch began, in either direction. The takeover runs once
  // per touch, as the state then stays 1.
  if (m_dragState != 1 && std::fabs(along - m_dragStart) >= kDragThreshold) {
    m_dragState = 1;
    takeOverTouch(this, touch);
  }
  // Adds up because several moves may arrive between two frames. m_lastTouch is also kept current
  // before the threshold is reached, so the content does not jump by those 30 points when
  // scrolling starts.
  if (m_dragState == 1) m_velocity = m_velocity + (point - m_lastTouch);
  m_lastTouch = point;
}

// The velocity stays, which makes the content coast. The drag state also stays until the next
// touch begins.
void GxScrollLayer::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) { m_touching = false; }

void GxScrollLayer::update(float dt) {
  // Without velocity there is no callback either, so the slides to start and end do not report by
  // themselves.
  if (m_velocity.x == 0 && m_velocity.y == 0) return;
  if (m_direction == kHorizontal || m_direction == kVertical) {
    const bool horizontal = m_direction == kHorizontal;
    const gx::GxPoint position = m_content->getPosition();
    // Moving by half and then halving the velocity spreads a finger step over frames: 20 points
    // become 10, 5, 2.5 and so on, adding up to 20.
    float next = (horizontal ? position.x : position.y) + (horizontal ? m_velocity.x : m_velocity.y) * 0.5f;
    if (!m_overscroll) {
      // With a layer of 200 and content of 320 the position stays within -120 to 0.
      if (next > 0) {
        next = 0;
      } else if (next + contentAxisLength() - layerLength() < 0) {
        next = layerLength() - contentAxisLength();
      }
    }
    m_content->setPosition(horizontal ? gx::GxPoint(next, position.y) : gx::GxPoint(position.x, next));
  }
  // Runs after the move and before the damping, so the callee sees the new position and the
  // velocity that caused it.
  if (m_callbackTarget && m_callback) (m_callbackTarget->*m_callback)(this);
  if (m_touching) {
    m_velocity = m_velocity * 0.5f;
    return;
  }
  const float keep = kDampingBase / (kDampingBase + kDampingPerSecond * dt);
  auto damp = [keep](float v) {
    const float damped = v * keep;
    // Multiplying alone would approach zero without a clear end; the cut-off lets the early return
    // above take effect. Each component stops on its own.
    return std::fabs(damped) <= kRestSpeed ? 0.0f : damped;
  };
  m_velocity = gx::GxPoint(damp(m_velocity.x), damp(m_velocity.y));
}

void GxScrollLayer::runActionOnItems(gx::GxAction* action) {
  gx::GxArray* children = m_content->getChildren();
  if (!children || !action) return;
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(children, child) {
    // An action instance serves one target at a time, so each child needs its own copy. The copy
    // is owned by the caller, hence the autorelease.
    static_cast<gx::GxNode*>(child)->runAction(gx::gxAutorelease(static_cast<gx::GxAction*>(action->copy())));
  }
}

void GxScrollLayer::runActionOnItemsStaggered(bool reverse, gx::GxFiniteTimeAction* action, float delay) {
  gx::GxArray* children = m_content->getChildren();
  if (!children || !action) return;
  const unsigned int count = children->count();
  for (unsigned int k = 0; k < count; ++k) {
    // With four children and reverse set, child 0 waits three delays and child 3 none.
    const unsigned int steps = reverse ? count - 1 - k : k;
    auto* copy = gx::gxAutorelease(static_cast<gx::GxFiniteTimeAction*>(action->copy()));
    static_cast<gx::GxNode*>(children->objectAtIndex(k))
        ->runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(static_cast<float>(steps) * delay),
                                                         copy));
  }
}

void GxScrollLayer::stopActionsOnItems() {
  gx::GxArray* children = m_content->getChildren();
  if (!children) return;
  gx::GxObject* child = nullptr;
  // Stops every action on the children, not just those started through this layer.
  GX_ARRAY_FOREACH(children, child) { static_cast<gx::GxNode*>(child)->stopAllActions(); }
}

unsigned int GxScrollLayer::getContentChildCount() { return m_content->getChildrenCount(); }

gx::GxArray* GxScrollLayer::getContentChildren() { return m_content->getChildren(); }

void GxScrollLayer::scrollToEnd() {
  // Works on the width, so it suits rows. Content of 500 in a layer of 300 slides to -200; content
  // that fits goes to 0.
  const float end = -std::max(m_contentLength.width - getContentSize().width, 0.0f);
  m_content->runAction(gx::GxEaseSineOut::create(
      gx::GxMoveTo::create(kEdgeSlideSeconds, gx::GxPoint(end, m_content->getPositionY()))));
}

void GxScrollLayer::scrollToStart() {
  m_content->runAction(
      gx::GxEaseSineOut::create(gx::GxMoveTo::create(kEdgeSlideSeconds, gx::GxPoint(0, m_content->getPositionY()))));
}

float GxScrollLayer::getScrollFraction() const {
  if (m_direction != kHorizontal && m_direction != kVertical) return 0;
  const float position = m_direction == kHorizontal ? m_content->getPositionX() : m_content->getPositionY();
  // For a column with a layer of 200 and content of 320, y = -120 gives 1 and y = 0 gives 0.
  return position / (layerLength() - contentAxisLength());
}

float GxScrollLayer::layerLength() const {
  return m_direction == kHorizontal ? m_contentSize.width : m_contentSize.height;
}

float GxScrollLayer::contentAxisLength() const {
  return m_direction == kHorizontal ? m_contentLength.width : m_contentLength.height;
}

// Equal lengths count as fitting. Dragging is then ignored unless overscroll is on.
bool GxScrollLayer::contentFits() const { return contentAxisLength() <= layerLength(); }

}  // namespace vorrak
