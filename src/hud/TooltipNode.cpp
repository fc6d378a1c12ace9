/*
 * Builds a text box that scales in, reports itself as shown, and later scales out and removes
 * itself. A caller creates it, sets text, state and target, then calls show, which builds the
 * content and starts the pop. The scaling runs on the content node and the follow-up steps run on
 * the layer, so restarting a pop does not cancel them. The state picks the part that animates, and
 * m_interactive decides whether setState animates a change or only records it.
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
#include "hud/CustomTooltipInfo.h"
#include "labels/GxLabelTTF.h"
#include "solvane/gx/LambdaAction.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr float kPopDuration = 0.4f;

// A rectangle counts as empty when neither side is positive, and then the other is returned. {0,
// 0, 10, 10} with {5, 5, 20, 10} gives {0, 0, 25, 15}.
gx::GxRect unite(const gx::GxRect& a, const gx::GxRect& b) {
  if (a.size.width <= 0 && a.size.height <= 0) return b;
  if (b.size.width <= 0 && b.size.height <= 0) return a;
  const float minX = std::min(a.getMinX(), b.getMinX());
  const float minY = std::min(a.getMinY(), b.getMinY());
  return {minX, minY, std::max(a.getMaxX(), b.getMaxX()) - minX, std::max(a.getMaxY(), b.getMaxY()) - minY};
}

/// The world rectangle of the node and its visible descendants.
gx::GxRect worldBounds(gx::GxNode* node) {
  const gx::GxSize size = node->getContentSize();
  gx::GxRect bounds = gx::GxRectApplyAffineTransform({0, 0, size.width, size.height}, node->nodeToWorldTransform());
  // A node without a size must not stretch the union to its own position; the zero size makes
  // unite skip it.
  if (size.width <= 0 && size.height <= 0) bounds.size = gx::GxSize(0, 0);
  if (gx::GxArray* children = node->getChildren()) {
    for (unsigned i = 0; i < children->count(); ++i) {
      auto* child = static_cast<gx::GxNode*>(children->objectAtIndex(i));
      // Skipping a hidden child skips its whole subtree. The visibility of the starting node
      // itself is not tested.
      if (child->isVisible()) bounds = unite(bounds, worldBounds(child));
    }
  }
  return bounds;
}

}  // namespace

TooltipNode* TooltipNode::create(int id) {
  auto* tooltip = new TooltipNode(id);
  return gx::gxCreated(tooltip, tooltip->init());
}

TooltipNode* TooltipNode::createFromInfo(const CustomTooltipInfo& info) {
  TooltipNode* tooltip = create(26);
  if (!tooltip) return nullptr;
  // The value is a mask, not a bit number: 5 sets bits 0 and 2, kNoCancel and kNoArrow.
  tooltip->m_flags |= static_cast<unsigned>(info.value);
  tooltip->m_element = info.kind;
  tooltip->setText(info.text);
  tooltip->setState(kUnfolded);
  tooltip->m_ownerKey = info.target;
  return tooltip;
}

TooltipNode::~TooltipNode() {
  GX_SAFE_RELEASE(m_content);
  GX_SAFE_RELEASE(m_arrow);
}

bool TooltipNode::init() {
  if (!gx::GxLayer::init()) return false;
  m_content = gx::GxNodeRGBA::create();
  m_content->retain();
  m_content->setCascadeColorEnabled(true);
  m_content->setCascadeOpacityEnabled(true);
  // popIn scales up to 1 from here, so the content stays unseen until show.
  m_content->setScale(0);
  addChild(m_content);
  m_arrow = gx::GxSprite::createWithSpriteFrameName("UI_tooltip_arrow");
  // An empty sprite stands in when the frame is missing, so m_arrow can be used without null
  // checks after init.
  if (!m_arrow) m_arrow = gx::GxSprite::create();
  // The arrow joins the content only in buildContent, which also removes it again on a rebuild;
  // this reference keeps it alive in between.
  m_arrow->retain();
  m_arrow->setAnchorPoint({0.5f, 0.5f});
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  setTouchPriority(-99);
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchEnabled(true);
  return true;
}

void TooltipNode::updateTargetRect() {
  // Without a target the last rectangle and point stay in force.
  if (!m_target) return;
  m_targetRect = worldBounds(m_target);
  m_targetPoint = gx::GxPoint(m_targetRect.getMidX(), m_targetRect.getMidY());
}

void TooltipNode::place() { positionInRect(Utility::getVisibleRectWithoutBanner(), 1); }

// The padding is part of the third of the window. With a window 960 wide and a 120 by 120 frame,
// padX is 40 and padY 80, so the label gets 320 - 80 = 240; a label of 240 by 50 then makes a box
// of 320 by 130. Without the frame both paddings are 0 and the label stands alone.
void TooltipNode::buildContent() {
  const float width = gx::GxDirector::sharedDirector()->getWinSize().width;
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("UI_red_120x120");
  const float padX = frame ? frame->getRect().size.width / 3 : 0;
  const float padY = frame ? 2 * frame->getRect().size.height / 3 : 0;
  m_content->removeAllChildrenWithCleanup(true);
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(m_text.c_str(), getFontForStyle(0), static_cast<float>(getFontSize(6)),
                             {width / 3 - 2 * padX, 0}, gx::kGxTextAlignmentLeft, gx::kGxVerticalTextAlignmentTop);
  label->setColor(getTextColor(3));
  const gx::GxSize labelSize = label->getContentSize();
  if (frame) {
    m_size = gx::GxSize(2 * padX + labelSize.width, padY + labelSize.height);
    solvane::StretchBox* box = solvane::StretchBox::create(frame, m_size);
    box->setAnchorPoint({0.5f, 0.5f});
    m_content->addChild(box);
    m_content->addChild(m_arrow);
  } else {
    m_size = labelSize;
  }
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition({0, 0});
  m_content->addChild(label);
  place();
}

void TooltipNode::positionInRect(const gx::GxRect& rect, int side) {
  // The content is a direct child of this layer, so the centre converted to the layer's space
  // serves as its position.
  const gx::GxPoint centre = convertToNodeSpace({rect.getMidX(), rect.getMidY()});
  m_content->setPosition(centre);
  m_arrow->setVisible(false);
  m_arrow->setRotation(0);
  m_direction = side;
}

// Null means that the state has no part to animate; callers then count 0 seconds for it.
gx::GxNode* TooltipNode::stateNode() const { return m_state == kUnfolded ? m_content : nullptr; }

void TooltipNode::show() {
  buildContent();
  gx::GxNode* node = stateNode();
  const float shown = node ? popIn(node, 0) : 0;
  // onShown follows after 0.4 + 0.1 = 0.5 seconds with a content part, after 0.1 without one.
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(shown + 0.1f),
                                                 solvane::LambdaAction::create([this] { onShown(); })));
}

void TooltipNode::close() {
  gx::GxNode* node = stateNode();
  const float hidden = node ? popOut(node) : 0;
  CustomValueMessage<TooltipNode*> closed(kMsgTooltipNode202, this);
  // Listeners hear of the closing at once, while the box is still shrinking; the message lives on
  // the stack and ends with this call.
  GameEventDispatcher::getInstance()->dispatch(&closed);
  runAction(
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(hidden + 0.1f), zqutil::GxActionSuicide::create()));
}

float TooltipNode::popIn(gx::GxNode* node, float delay) {
  // A pop still running would go on changing the same scale.
  node->stopAllActions();
  // GxShow undoes the GxHide that ends popOut, and comes after the delay so that the node stays
  // hidden until its turn.
  node->runAction(gx::GxSequence::create(gx::GxDelayTime::create(delay), gx::GxShow::create(),
                                         gx::GxEaseBackOut::create(gx::GxScaleTo::create(kPopDuration, 1)), nullptr));
  // The delay is not included; setState adds it itself.
  return kPopDuration;
}

float TooltipNode::popOut(gx::GxNode* node) {
  node->stopAllActions();
  node->runAction(gx::GxSequence::createWithTwoActions(gx::GxEaseBackIn::create(gx::GxScaleTo::create(kPopDuration, 0)),
                                                       gx::GxHide::create()));
  return kPopDuration;
}

void TooltipNode::invokeCloseCallback() {
  if (m_closeTarget && m_closeSelector) (m_closeTarget->*m_closeSelector)(this);
}

void TooltipNode::onShown() {
  GameEventDispatcher::getInstance()->post(new TooltipMessage(kMsgTooltipNode207, m_id, m_target));
  // From here on setState animates its changes.
  m_interactive = true;
}

void TooltipNode::setText(const std::string& key) { m_text = getLocalizedText(key.c_str()); }

// Going from 1 to 0 while interactive pops the content out for 0.4 seconds, finds no new part, and
// runs onShown after 0.5.
void TooltipNode::setState(int state) {
  if (state == m_state) return;
  float delay = 0;
  if (m_interactive) {
    // Must come before m_state changes, because stateNode reads it to find the old part.
    if (gx::GxNode* node = stateNode()) delay = popOut(node);
  }
  m_state = state;
  if (!m_interactive) return;
  if (gx::GxNode* node = stateNode()) delay += popIn(node, delay);
  // Until onShown runs again, a further change is only recorded.
  m_interactive = false;
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(delay + 0.1f),
                                                 solvane::LambdaAction::create([this] { onShown(); })));
}

void TooltipNode::setFlag(int bit, bool on) {
  if (on)
    m_flags |= 1u << bit;
  else
    m_flags &= ~(1u << bit);
}

// True just on the call that uses up the time: 0.5 with steps of 0.2 gives false, false, true,
// then false again. A timeout of 0 or less never expires.
bool TooltipNode::advanceTimeout(float dt) {
  if (m_timeout <= 0) return false;
  m_timeout -= dt;
  return m_timeout <= 0;
}

// The target is not retained, so it must outlive the tooltip or be replaced with null.
void TooltipNode::setCloseCallback(gx::GxObject* target, CloseSelector selector) {
  m_closeTarget = target;
  m_closeSelector = selector;
}

// The rectangle is taken now; if the node moves later, updateTargetRect has to run again.
void TooltipNode::setTarget(gx::GxNode* target) {
  m_target = target;
  updateTargetRect();
}

void TooltipNode::setTargetRect(const gx::GxRect& rect) {
  m_targetRect = rect;
  m_targetPoint = gx::GxPoint(rect.getMidX(), rect.getMidY());
}

TooltipDisplayMessage::TooltipDisplayMessage(int type, int value, TooltipNode* node)
    : Message(type, value), m_node(node) {
  // Keeps the node alive for as long as the message exists.
  GX_SAFE_RETAIN(m_node);
}

TooltipDisplayMessage::~TooltipDisplayMessage() { GX_SAFE_RELEASE(m_node); }

}  // namespace vorrak
