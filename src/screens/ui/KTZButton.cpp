/*
 * Builds a plate with a picture button on it, mirrored to suit one of four corners, and lets
 * tutorial messages point at that button. The constructor only stores its arguments; init creates
 * the nodes, so enable, disable and the tutorial handling need init to have run. At most one
 * marker hangs on the holder at a time, shared between the node tree and m_marker until it is
 * replaced or removed.
 */
#include "ui/KTZButton.h"

#include <chrono>
#include <utility>

#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "hud/TooltipMessages.h"
#include "hud/TooltipNode.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"
#include "quests/MapMarker.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/MenuButtonSprite.h"

namespace vorrak {

namespace {

struct CornerLayout {
  gx::GxPoint holderAnchor;
  float scaleX;
  float scaleY;
  // Subtracted from the button's position in init, in the holder's own coordinates: a positive x
  // moves it left and a negative y moves it up before mirroring.
  gx::GxPoint innerOffset;
};

// Mirroring the inner button as well as its holder shows its frames unmirrored in every corner.
constexpr CornerLayout kCorners[] = {
    {{0, 0}, 1, 1, {1, -0.5f}},
    {{1, 0}, -1, 1, {0, -0.5f}},
    {{0, 1}, 1, -1, {1, -1.5f}},
    {{1, 1}, -1, -1, {0, -1.5f}},
};

// A corner outside 0 to 3 falls back to the layout of corner 0.
const CornerLayout& layoutOf(int corner) { return kCorners[corner >= 0 && corner < 4 ? corner : 0]; }

}  // namespace

KTZButton::KTZButton(std::string normalFrame, std::string pressedFrame, int corner, gx::GxObject* target,
                     MenuButton::Selector selector, int touchPriority, std::string holderFrame)
    : m_normalFrame(std::move(normalFrame)),
      m_pressedFrame(std::move(pressedFrame)),
      m_holderFrame(std::move(holderFrame)),
      m_corner(corner),
      m_selector(selector),
      m_target(target),
      m_touchPriority(touchPriority) {}

// The marker's bob keeps running actions; taking it away stops them.
KTZButton::~KTZButton() { removeMarker(); }

bool KTZButton::init() {
  if (!gx::GxNode::init()) return false;
  const CornerLayout& corner = layoutOf(m_corner);
  const std::string holderFrame = m_holderFrame.empty() ? kDefaultHolderFrame : m_holderFrame;
  m_holder = gx::GxSprite::createWithSpriteFrameName(holderFrame.c_str());
  // A missing frame leaves an empty sprite, so the code below still has a holder to scale and
  // attach the button to.
  if (!m_holder) m_holder = gx::GxSprite::create();
  m_holder->setAnchorPoint(corner.holderAnchor);
  m_holder->setScaleX(corner.scaleX);
  m_holder->setScaleY(corner.scaleY);
  addChild(m_holder);
  const gx::GxSize holderSize = m_holder->getContentSize();
  setContentSize(holderSize);

  auto* button = new MenuButtonSprite();
  // Target and selector are swapped as a pair: the fallback is a KTZButton method, so it must be
  // called on this object, and the given target is then ignored.
  gx::GxObject* target = m_selector ? m_target : this;
  const MenuButton::Selector selector =
      m_selector ? m_selector : static_cast<MenuButton::Selector>(&KTZButton::onButtonClicked);
  button->initWithFrameNames(m_normalFrame.c_str(), m_pressedFrame.c_str(), m_normalFrame.c_str(), target, selector, 0);
  button->autorelease();
  m_button = button;
  m_button->setAnchorPoint({0.5f, 0.5f});
  m_button->setTouchPriority(m_touchPriority);
  m_button->setMinimumInterval(std::chrono::milliseconds(500));
  m_button->setDisabledShader(nullptr);
  m_button->setScaleX(corner.scaleX);
  m_button->setScaleY(corner.scaleY);
  // A third of the way in from the holder's left and top. A 100 by 100 holder in corner 0 puts the
  // button at 33 - 1 = 32 and 100 - 33 + 0.5 = 67.5; the holder's mirroring carries that spot to
  // the other corners.
  m_button->setPosition({holderSize.width * 0.33f - corner.innerOffset.x,
                         holderSize.height - holderSize.height * 0.33f - corner.innerOffset.y});
  m_holder->addChild(m_button);
  return true;
}

// Before init the name is only stored, and init picks it up. Afterwards an unknown name leaves the
// present picture and size as they are.
void KTZButton::setHolderFrame(const std::string& name) {
  m_holderFrame = name;
  if (!m_holder) return;
  if (gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str()))
    m_holder->setDisplayFrame(frame);
  setContentSize(m_holder->getContentSize());
}

void KTZButton::enable() {
  m_button->setButtonState(MenuButton::Normal);
  m_button->setClickable(true);
}

void KTZButton::disable() {
  m_button->setButtonState(MenuButton::Disabled);
  m_button->setClickable(false);
}

void KTZButton::setEnabledWhileBlocked(bool enabled) { m_button->setEnabledWhileBlocked(enabled); }

// True means the message type was recognised, not that something was shown: a message for another
// element or a failed creation also returns true.
bool KTZButton::handleTutorialMessage(const Message& message, int element) {
  if (message.getType() == kMsgShowCustomTooltip) {
    const auto* request = dynamic_cast<const CustomValueMessage<CustomTooltipInfo>*>(&message);
    if (!request || request->getValue().kind != element) return true;
    TooltipNode* tooltip = TooltipNode::createFromInfo(request->getValue());
    if (!tooltip) return true;
    tooltip->setTarget(m_button);
    TooltipDisplayMessage show(kMsgShowTooltip, 0, tooltip);
    GameEventDispatcher::getInstance()->dispatch(&show);
    return true;
  }
  if (message.getType() == kMsgHighlightHudElement) {
    const auto* request = dynamic_cast<const CustomValueMessage<CustomHudElementInfo>*>(&message);
    if (!request || request->getValue().element != element) return true;
    MapMarker* marker = MapMarker::create();
    if (!marker) return true;
    marker->setRotation(180);
    marker->getArrowSprite()->setRotation(180);
    // The marker becomes a sibling of the button under the holder, so the button's position can be
    // used directly; the marker goes to the middle of its lower edge.
    marker->setPosition(
        {m_button->getPositionX(), m_button->getPositionY() - 0.5f * m_button->getContentSize().height});
    removeMarker();
    m_marker = gx::gxShared(marker);
    m_holder->addChild(marker, 100);
    return true;
  }
  return false;
}

// Detaches the marker before dropping the reference, and does nothing when there is none.
void KTZButton::removeMarker() {
  if (m_marker) m_marker->removeFromParentAndCleanup(true);
  m_marker.reset();
}

}  // namespace vorrak
