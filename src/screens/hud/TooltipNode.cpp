/*
 * Builds a text box with an arrow and a question-mark badge, and places them beside a target. init
 * makes the lasting parts; show then builds the content, which measures the text, picks a side and
 * positions box, arrow and badge before the part of the current state pops in. Target geometry is
 * stored in world coordinates and converted to the tooltip's own when it is placed. onShown sets
 * m_interactive after the pop, and touches, buttons and animated state changes depend on that
 * flag. A player's tap ends in the close callback; close does the actual leaving.
 */
#include "hud/TooltipNode.h"

#include <algorithm>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxAffineTransform.h"
#include "base/GxArray.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/TooltipMessages.h"
#include "input/GxTouch.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "quests/CustomTooltipInfo.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"

namespace vorrak {

namespace {

constexpr int kTouchPriority = -99;
constexpr int kInfoTooltipId = 26;
constexpr int kBadgeZ = 1000;
// Seconds added after a pop: before the tooltip turns interactive, and before a closing one
// removes itself.
constexpr float kAfterAppearing = 0.1f;
constexpr int kTextStyle = 0;
constexpr int kTextSize = 6;
constexpr int kTextColour = 3;
/// The cancel button's distance from the box's top right corner.
constexpr float kCancelInset = 7.5f;
/// Room the cancel button takes beside the text, in button widths.
constexpr float kCancelRoom = 1.6f;
// The sides tried, in order, when the last one no longer fits.
constexpr int kSideOrder[] = {TooltipNode::kBelow, TooltipNode::kLeft, TooltipNode::kRight, TooltipNode::kAbove};

gx::GxSpriteFrame* frameNamed(const char* name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

// Falls back to an empty sprite, so init can retain and position the result without a null check.
gx::GxSprite* spriteNamed(const char* name) {
  gx::GxSpriteFrame* frame = frameNamed(name);
  return frame ? gx::GxSprite::createWithSpriteFrame(frame) : gx::GxSprite::create();
}

bool isEmpty(const gx::GxRect& rect) { return rect.size.width <= 0 && rect.size.height <= 0; }

// An empty rectangle is skipped, not merged, or a sizeless node would drag the box to the origin:
// zero with (100, 50, 20, 10) gives the latter, not (0, 0, 120, 60).
gx::GxRect unite(const gx::GxRect& a, const gx::GxRect& b) {
  if (isEmpty(a)) return b;
  if (isEmpty(b)) return a;
  const float minX = std::min(a.getMinX(), b.getMinX());
  const float minY = std::min(a.getMinY(), b.getMinY());
  return gx::GxRect(minX, minY, std::max(a.getMaxX(), b.getMaxX()) - minX, std::max(a.getMaxY(), b.getMaxY()) - minY);
}

/// The world box of the node's own content, or the empty rectangle for a node without size.
gx::GxRect worldBoxOf(gx::GxNode* node) {
  const gx::GxSize size = node->getContentSize();
  if (size.width <= 0 && size.height <= 0) return gx::GxRect();
  return gx::GxRectApplyAffineTransform(gx::GxRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
}

gx::GxRect worldBoxWithDescendants(gx::GxNode* node) {
  gx::GxRect box = worldBoxOf(node);
  gx::GxArray* children = node->getChildren();
  for (unsigned int i = 0; children && i < children->count(); ++i) {
    auto* child = dynamic_cast<gx::GxNode*>(children->objectAtIndex(i));
    // A hidden child drops out with its whole subtree; the starting node is not tested for
    // visibility.
    if (child && child->isVisible()) box = unite(box, worldBoxWithDescendants(child));
  }
  return box;
}

/// The origin that keeps an extent inside [lowest, highest], moving it as little as possible.
float keepInside(float origin, float extent, float lowest, float highest) {
  // The lower bound is applied last and wins when the extent is too long. In [0, 100], origin 90
  // with extent 30 becomes 70; with extent 130 it becomes -30, then 0, and sticks out at the high
  // end.
  if (origin + extent > highest) origin = highest - extent;
  return std::max(origin, lowest);
}

gx::GxRect intersect(const gx::GxRect& a, const gx::GxRect& b) {
  const float minX = std::max(a.getMinX(), b.getMinX());
  const float minY = std::max(a.getMinY(), b.getMinY());
  const float maxX = std::min(a.getMaxX(), b.getMaxX());
  const float maxY = std::min(a.getMaxY(), b.getMaxY());
  return gx::GxRect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace

TooltipNode* TooltipNode::create(int id) {
  auto* tooltip = new TooltipNode(id);
  return gx::gxCreated(tooltip, tooltip->init());
}

// The record's value is a mask, not a bit number: 5 sets both kNoCancel and kNoArrow.
TooltipNode* TooltipNode::createFromInfo(const CustomTooltipInfo& info) {
  TooltipNode* tooltip = create(kInfoTooltipId);
  if (!tooltip) return nullptr;
  // The record's kind is the HUD element, its value the flags to add.
  tooltip->m_flags |= static_cast<unsigned int>(info.value);
  tooltip->m_element = info.kind;
  tooltip->setText(info.text);
  // Not interactive yet, so this just records the state; show pops the box in.
  tooltip->setState(kUnfolded);
  tooltip->m_ownerKey = info.target;
  return tooltip;
}

// Balances the retains in init; members that init did not reach are still null.
TooltipNode::~TooltipNode() {
  GX_SAFE_RELEASE(m_questionButton);
  GX_SAFE_RELEASE(m_questionFrame);
  GX_SAFE_RELEASE(m_content);
  GX_SAFE_RELEASE(m_arrow);
  GX_SAFE_RELEASE(m_cancelButton);
}

bool TooltipNode::init() {
  if (!gx::GxLayer::init()) return false;
  m_content = gx::GxNodeRGBA::create();
  m_content->retain();
  m_content->setCascadeColorEnabled(true);
  m_content->setCascadeOpacityEnabled(true);
  // popIn grows this to 1.
  m_content->setScale(0);
  addChild(m_content);

  m_arrow = spriteNamed("UI_tooltip_arrow");
  // The extra reference keeps the arrow alive when buildContent empties the content and adds it
  // again; the cancel button needs the same.
  m_arrow->retain();
  m_arrow->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));

  m_cancelButton = createImageButton("hud_button_tooltip_cancel_out", "hud_button_tooltip_cancel_in",
                                     "hud_button_tooltip_cancel_out", this,
                                     static_cast<MenuButton::Selector>(&TooltipNode::onCancelButton));
  m_cancelButton->retain();
  m_cancelButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));

  m_questionFrame = spriteNamed("questionmark_frame");
  m_questionFrame->retain();
  m_questionFrame->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_questionFrame->setScale(0);
  m_questionButton = createImageButton("questionmark_button_out", "questionmark_button_in",
                                       "questionmark_button_out", this,
                                       static_cast<MenuButton::Selector>(&TooltipNode::onQuestionButton));
  m_questionButton->retain();
  m_questionButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const gx::GxSize badge = m_questionFrame->getContentSize();
  m_questionButton->setPosition(gx::GxPoint(badge.width / 2, badge.height / 2));
  m_questionFrame->addChild(m_questionButton);
  addChild(m_questionFrame, kBadgeZ);

  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  setTouchPriority(kTouchPriority);
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchEnabled(true);
  return true;
}

// The label is made from this text in buildContent, so a later change shows once the content is
// built again.
void TooltipNode::setText(const std::string& key) { m_text = getLocalizedText(key.c_str()); }

void TooltipNode::setFlag(int bit, bool on) {
  if (on) {
    m_flags |= 1u << bit;
  } else {
    m_flags &= ~(1u << bit);
  }
}

// With 0.5 s left and steps of 0.2, the third call returns true; later calls find a value at or
// below zero and return false. A timeout of 0 therefore never runs out.
bool TooltipNode::advanceTimeout(float dt) {
  if (m_timeout <= 0) return false;
  m_timeout -= dt;
  return m_timeout <= 0;
}

void TooltipNode::setCloseCallback(gx::GxObject* target, CloseSelector selector) {
  m_closeTarget = target;
  m_closeSelector = selector;
}

void TooltipNode::setTarget(gx::GxNode* target) {
  m_target = target;
  m_pointTarget = target;
  updateTargetRect();
}

// With a target node set, the next updateTargetRect overwrites this rectangle.
void TooltipNode::setTargetRect(const gx::GxRect& rect) {
  m_targetRect = rect;
  m_targetPoint = gx::GxPoint(rect.getMidX(), rect.getMidY());
}

void TooltipNode::updateTargetRect() {
  if (m_target) {
    m_targetRect = worldBoxWithDescendants(m_target);
    m_targetPoint = gx::GxPoint(m_targetRect.getMidX(), m_targetRect.getMidY());
  }
  // The rectangle, which decides the room on the sides, includes descendants; the point the arrow
  // aims at comes from the node's own box, so large children do not shift it.
  if (m_pointTarget) {
    const gx::GxRect own = worldBoxOf(m_pointTarget);
    m_targetPoint = gx::GxPoint(own.getMidX(), own.getMidY());
  }
}

gx::GxRect TooltipNode::visibleRect() { return Utility::getVisibleRectWithoutBanner(); }

// With a visible area 480 wide from 0, a target from x 200 to 240 and a gap of 10, the left side
// is 190 wide; the right side starts at 250 and is 480 - 260 = 220 wide, ending one gap before the
// edge. Above and below work the same way in y.
gx::GxRect TooltipNode::getAvailableRect(int side) {
  const gx::GxRect visible = visibleRect();
  const gx::GxRect target = gx::GxRectApplyAffineTransform(m_targetRect, worldToNodeTransform());
  // The arrow is centred on the box's edge, so half its height sticks out towards the target.
  const float gap = hasFlag(kNoArrow) ? 0.0f : m_arrow->getContentSize().height / 2;
  gx::GxRect available = visible;
  switch (side) {
    case kCentre:
      break;
    case kLeft:
      available.size.width = target.getMinX() - gap;
      break;
    case kRight:
      available.origin.x = target.getMaxX() + gap;
      available.size.width = visible.size.width - (target.getMaxX() + 2 * gap);
      break;
    case kAbove:
      available.origin.y = target.getMaxY() + gap;
      available.size.height = visible.size.height - (target.getMaxY() + 2 * gap);
      break;
    case kBelow:
      available.size.height = target.getMinY() - gap;
      break;
    default:
      return gx::GxRect();
  }
  return available;
}

// A side is a single bit tested against the allowed mask. The initial direction of -1 is turned
// away by the first check.
bool TooltipNode::fitsOnSide(int side, const gx::GxSize& size, gx::GxRect* out) {
  if (side <= 0 || !(m_allowedDirections & static_cast<unsigned int>(side))) return false;
  const gx::GxRect visible = visibleRect();
  const gx::GxRect target = gx::GxRectApplyAffineTransform(m_targetRect, worldToNodeTransform());
  const bool outSideways = target.getMinX() < visible.getMinX() || target.getMaxX() > visible.getMaxX();
  const bool outUpOrDown = target.getMinY() < visible.getMinY() || target.getMaxY() > visible.getMaxY();
  // A target sticking out of the screen in one axis rules out the sides of the other axis. With a
  // visible width of 480, a target from x 460 to 500 refuses above and below but may still take
  // left; one sticking out both ways refuses neither pair.
  const bool refused = ((side == kLeft || side == kRight) && outUpOrDown && !outSideways) ||
                       ((side == kAbove || side == kBelow) && outSideways && !outUpOrDown);
  const gx::GxRect available = getAvailableRect(side);
  const bool fits = !refused && available.size.width >= size.width && available.size.height >= size.height;
  if (out) *out = fits ? available : gx::GxRect();
  return fits;
}

// Trying the last side first keeps the box from jumping while its target moves. The centre counts
// as a last side too: if its bit is allowed, a centred box stays centred while it fits the visible
// area.
void TooltipNode::place() {
  const gx::GxRect visible = visibleRect();
  gx::GxRect chosen = visible;
  int side = kCentre;
  gx::GxRect room;
  if (fitsOnSide(m_direction, m_size, &room)) {
    side = m_direction;
    chosen = room;
  } else {
    // A side must offer more than an exact fit to beat the centre, and a tie goes to the earlier
    // candidate.
    float best = 1.0f;
    for (int candidate : kSideOrder) {
      if (!fitsOnSide(candidate, m_size, &room)) continue;
      // The tighter dimension counts. For a box of 100 x 50, room of 300 x 80 gives min(3, 1.6) =
      // 1.6 and loses to room of 180 x 400 with min(1.8, 8) = 1.8.
      const float ratio = std::min(room.size.width / m_size.width, room.size.height / m_size.height);
      if (ratio > best) {
        best = ratio;
        side = candidate;
        chosen = room;
      }
    }
  }
  // The side's rectangle is computed from the target and can reach past the visible area, so it is
  // cut back first.
  positionInRect(intersect(chosen, visible), side);
}

// The box goes against the edge of the rectangle nearest the target and is centred on the target
// point along the other axis, then pushed inside. On the left, with a rectangle 190 x 320 at the
// origin, a box of 120 x 60 and a point at y 20, the origin is (70, -10), corrected to (70, 0).
void TooltipNode::positionInRect(const gx::GxRect& rect, int side) {
  const gx::GxPoint point = gx::GxPointApplyAffineTransform(m_targetPoint, worldToNodeTransform());
  gx::GxRect box(0, 0, m_size.width, m_size.height);
  switch (side) {
    case kLeft:
      box.origin = gx::GxPoint(rect.getMaxX() - m_size.width, point.y - m_size.height / 2);
      break;
    case kRight:
      box.origin = gx::GxPoint(rect.getMinX(), point.y - m_size.height / 2);
      break;
    case kAbove:
      box.origin = gx::GxPoint(point.x - m_size.width / 2, rect.getMinY());
      break;
    case kBelow:
      box.origin = gx::GxPoint(point.x - m_size.width / 2, rect.getMaxY() - m_size.height);
      break;
    default:
      box.origin = gx::GxPoint(rect.getMidX() - m_size.width / 2, rect.getMidY() - m_size.height / 2);
      break;
  }
  if (side == kLeft || side == kRight) {
    box.origin.y = keepInside(box.origin.y, m_size.height, rect.getMinY(), rect.getMaxY());
  } else if (side == kAbove || side == kBelow) {
    box.origin.x = keepInside(box.origin.x, m_size.width, rect.getMinX(), rect.getMaxX());
  }
  const gx::GxPoint centre(box.getMidX(), box.getMidY());
  m_content->setPosition(centre);
  // Remembered as the side that place tries first next time.
  m_direction = side;

  // The arrow stays on the straight part of the edge: an arrow's width from either end.
  const float inset = m_arrow->getContentSize().width;
  // The comparison with the centre keeps the lower limit at or below the upper, as std::clamp
  // requires. A box from 0 to 30 with an inset of 20 would give 20 and 10; both become 15, and the
  // arrow sits in the middle.
  const float innerMinX = std::min(box.getMinX() + inset, centre.x);
  const float innerMaxX = std::max(box.getMaxX() - inset, centre.x);
  const float innerMinY = std::min(box.getMinY() + inset, centre.y);
  const float innerMaxY = std::max(box.getMaxY() - inset, centre.y);
  // Relative to the centre, because the arrow is a child of the content, whose origin is the
  // middle of the box.
  const float alongY = std::clamp(point.y, innerMinY, innerMaxY) - centre.y;
  const float alongX = std::clamp(point.x, innerMinX, innerMaxX) - centre.x;
  gx::GxPoint arrowAt;
  // Rotation 0 belongs to a box above its target, with the arrow on the bottom edge; the other
  // sides turn the same picture.
  float rotation = 0;
  switch (side) {
    case kLeft:
      arrowAt = gx::GxPoint(m_size.width / 2, alongY);
      rotation = 270;
      break;
    case kRight:
      arrowAt = gx::GxPoint(-m_size.width / 2, alongY);
      rotation = 90;
      break;
    case kAbove:
      arrowAt = gx::GxPoint(alongX, -m_size.height / 2);
      break;
    case kBelow:
      arrowAt = gx::GxPoint(alongX, m_size.height / 2);
      rotation = 180;
      break;
    default:
      break;
  }
  m_arrow->setVisible(!hasFlag(kNoArrow) && side != kCentre);
  m_arrow->setRotation(rotation);
  m_arrow->setPosition(arrowAt);
  m_questionFrame->setRotation(rotation);
  // The badge is a child of the tooltip, not of the content, so the centre is added back.
  m_questionFrame->setPosition(gx::GxPoint(arrowAt.x + centre.x, arrowAt.y + centre.y));
  // Cancels the frame's rotation, which keeps the button upright on whichever side it sits.
  m_questionButton->setRotation(-rotation);
}

void TooltipNode::buildContent() {
  const float width = gx::GxDirector::sharedDirector()->getWinSize().width;
  const float cancelRoom = hasFlag(kNoCancel) ? 0.0f : kCancelRoom * m_cancelButton->getContentSize().width;
  gx::GxSpriteFrame* boxFrame = frameNamed("UI_red_120x120");
  const gx::GxSize frameSize = boxFrame ? boxFrame->getRect().size : gx::GxSize();
  // padX is the space on one side, padY the total for top and bottom. With a window 960 wide, a
  // frame of 120 x 120 and a cancel button 30 wide, padX is max(40, 48) = 48, the label wraps at
  // 320 - 96 = 224, and padY is 80.
  const float padX = std::max(frameSize.width / 3, cancelRoom);
  const float padY = 2 * frameSize.height / 3;
  // Makes a repeated build possible: old label and box go, while the arrow and cancel button
  // survive through the references taken in init.
  m_content->removeAllChildrenWithCleanup(true);
  // Height 0 lets the label grow with its text, so the box height follows from the wrapped lines.
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(
      m_text.c_str(), getFontForStyle(kTextStyle), static_cast<float>(getFontSize(kTextSize)),
      gx::GxSize(width / 3 - 2 * padX, 0), gx::kGxTextAlignmentLeft, gx::kGxVerticalTextAlignmentTop);
  label->setColor(getTextColor(kTextColour));
  const gx::GxSize labelSize = label->getContentSize();
  if (boxFrame) {
    m_size = gx::GxSize(2 * padX + labelSize.width, padY + labelSize.height);
    solvane::StretchBox* box = solvane::StretchBox::create(boxFrame, m_size);
    box->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_content->addChild(box);
    m_content->addChild(m_arrow);
  } else {
    // Without the box picture the text alone sets the size, and the arrow is not added.
    m_size = labelSize;
  }
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_content->addChild(label);
  if (!hasFlag(kNoCancel)) {
    const gx::GxSize button = m_cancelButton->getContentSize();
    // Measured from the middle of the box: for a box of 320 x 130 and a button of 30 x 30 this is
    // (137.5, 42.5).
    m_cancelButton->setPosition(gx::GxPoint(m_size.width / 2 - button.width / 2 - kCancelInset,
                                            m_size.height / 2 - button.height / 2 - kCancelInset));
    m_content->addChild(m_cancelButton);
  }
  // Needs the final m_size, so it comes last.
  place();
}

gx::GxNode* TooltipNode::nodeOfState(int state) const {
  if (state == kUnfolded) return m_content;
  if (state == kFolded) return m_questionFrame;
  return nullptr;
}

// Stopping the node's actions first keeps an unfinished pop from fighting over the scale. GxShow
// undoes the hiding at the end of popOut. The returned time leaves out the delay.
float TooltipNode::popIn(gx::GxNode* node, float delay) {
  node->stopAllActions();
  node->runAction(gx::GxSequence::create(gx::GxDelayTime::create(delay), gx::GxShow::create(),
                                         gx::GxEaseBackOut::create(gx::GxScaleTo::create(kPopTime, 1.0f)), nullptr));
  return kPopTime;
}

float TooltipNode::popOut(gx::GxNode* node) {
  node->stopAllActions();
  node->runAction(gx::GxSequence::createWithTwoActions(gx::GxEaseBackIn::create(gx::GxScaleTo::create(kPopTime, 0.0f)),
                                                       gx::GxHide::create()));
  return kPopTime;
}

// Runs on the tooltip itself, so the stopAllActions of a part's pop does not cancel it.
void TooltipNode::scheduleShown(float delay) {
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(delay),
                                                 solvane::LambdaAction::create([this] { onShown(); })));
}

// Placing converts the target from world coordinates through the tooltip's parents, so parent and
// target must be set before this call.
void TooltipNode::show() {
  buildContent();
  gx::GxNode* node = nodeOfState(m_state);
  scheduleShown((node ? popIn(node, 0) : 0.0f) + kAfterAppearing);
}

void TooltipNode::setState(int state) {
  if (state == m_state) return;
  float delay = 0;
  if (m_interactive) {
    if (gx::GxNode* old = nodeOfState(m_state)) delay = popOut(old);
  }
  m_state = state;
  if (!m_interactive) return;
  // The new part waits for the old one: popOut gives 0.4, popIn starts after that and brings the
  // sum to 0.8, and onShown follows at 0.9 s.
  if (gx::GxNode* node = nodeOfState(m_state)) delay += popIn(node, delay);
  // Taps are ignored until onShown, so a second tap cannot restart the change midway.
  m_interactive = false;
  scheduleShown(delay + kAfterAppearing);
}

void TooltipNode::onShown() {
  // The target in the message is null for a tooltip placed by setTargetRect alone.
  GameEventDispatcher::getInstance()->post(new TooltipMessage(kMsgTooltipAppeared, m_id, m_target));
  m_interactive = true;
}

void TooltipNode::close() {
  gx::GxNode* node = nodeOfState(m_state);
  const float leaving = node ? popOut(node) : 0.0f;
  // The message lives on the stack, so a listener must not keep it beyond the dispatch.
  const CustomValueMessage<PointingTooltip*> closed(kMsgTooltipClosed, this);
  GameEventDispatcher::getInstance()->dispatch(&closed);
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(leaving + kAfterAppearing),
                                                 zqutil::GxActionSuicide::create()));
}

// Reports the wish to close; the tooltip stays until close is called.
void TooltipNode::invokeCloseCallback() {
  if (m_closeTarget && m_closeSelector) (m_closeTarget->*m_closeSelector)(this);
}

bool TooltipNode::hitTest(gx::GxTouch* touch) {
  // A folded box has scale 0 and no area to touch.
  if (!m_interactive || m_content->getScale() == 0) return false;
  const gx::GxPoint point = m_content->convertToNodeSpace(touch->getLocation());
  // The content's origin is the middle of the box, so a size of 320 x 130 covers x -160 to 160 and
  // y -65 to 65.
  return gx::GxRect(-m_size.width / 2, -m_size.height / 2, m_size.width, m_size.height).containsPoint(point);
}

bool TooltipNode::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent*) { return !hasFlag(kNoCancel) && hitTest(touch); }

void TooltipNode::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent*) {
  // Tested again because the finger may have left the box since the touch began.
  if (m_interactive && !hasFlag(kNoCancel) && hitTest(touch)) invokeCloseCallback();
}

void TooltipNode::onCancelButton(MenuButton*) {
  if (m_interactive && !hasFlag(kNoCancel)) invokeCloseCallback();
}

void TooltipNode::onQuestionButton(MenuButton*) {
  // When already unfolded, setState sees no change and does nothing.
  if (m_interactive) setState(kUnfolded);
}

}  // namespace vorrak
