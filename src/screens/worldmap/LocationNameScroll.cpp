/*
 * Shows a name banner beside a map location and fades it in and out as messages arrive. The banner
 * is built and measured once in init, starting transparent; after that, handleEvent turns
 * selection and input messages into bits of m_hideReasons, and setHideReason fades toward shown
 * only when both bits are clear. While the banner is visible, update calls placeBanner so that it
 * follows the moving map. The location is a plain pointer that placeBanner reads, so the scroll
 * has to leave when a message reports that location gone.
 */
#include "worldmap/LocationNameScroll.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "base/GxArray.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/UiFunctions.h"
#include "worldmap/Location.h"

namespace vorrak {

namespace {

// Points the banner's middle piece leaves out at each side, and reaches past each joint.
constexpr float kMiddleInset = 1;
constexpr float kMiddleOverlap = 1;

}  // namespace

LocationNameScroll* LocationNameScroll::create(Location* location) {
  auto* scroll = new LocationNameScroll(location);
  return gx::gxCreated(scroll, scroll->init());
}

LocationNameScroll::~LocationNameScroll() {
  // init already registers, so a scroll that never entered a scene is still listening; without
  // this the dispatcher would keep a pointer to a destroyed receiver.
  unregisterFromMessages();
  // The banner's clean-up ends its fade (the scroll's own, when it left its parent, already did).
  GX_SAFE_RELEASE_NULL(m_runningFade);
  removeAllChildrenWithCleanup(true);
}

bool LocationNameScroll::init() {
  if (!gx::GxNode::init() || !m_location) return false;
  m_banner = gx::GxNodeRGBA::create();
  m_banner->setOpacity(0);
  addChild(m_banner);

  gx::GxSprite* left = gx::GxSprite::createWithSpriteFrameName("worldmap_banner_leftpart");
  gx::GxSprite* middle = gx::GxSprite::createWithSpriteFrameName("worldmap_banner_midpart");
  gx::GxSprite* right = gx::GxSprite::createWithSpriteFrameName("worldmap_banner_rightpart");
  for (gx::GxSprite* part : {left, middle, right}) {
    if (!part) continue;
    m_banner->addChild(part);
    // The tallest piece gives the height that placeBanner tests against the top bar and the side
    // tab; a missing sprite simply adds nothing.
    m_bannerHeight = std::max(m_bannerHeight, part->getContentSize().height);
  }
  m_label = gx::GxLabelTTF::create(m_location->getDisplayName().c_str(), getFontForStyle(0),
                                   static_cast<float>(getFontSize(17)));
  if (m_label) {
    m_label->setHorizontalAlignment(gx::kGxTextAlignmentCenter);
    m_label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_label->setPosition(gx::GxPoint(0, 14.5f));
    m_label->setColor(getTextColor(3));
    m_banner->addChild(m_label);
  }
  // The two ends meet the name at -width / 2 and width / 2; without a label the width is 0 and
  // they meet in the centre.
  const float width = m_label ? m_label->getContentSize().width : 0;
  if (middle) {
    // Stretched, the piece's outer columns would smear its neighbours in the sheet over the
    // joints: it is drawn from its inner columns only, and reaches under the ends' inner edges.
    gx::GxRect inner = middle->getTextureRect();
    if (inner.size.width > 2 * kMiddleInset) {
      inner.origin.x += kMiddleInset;
      inner.size.width -= 2 * kMiddleInset;
      middle->setTextureRect(inner, middle->isTextureRectRotated(), inner.size);
    }
    // Measured after the trimming, because the scale must fit the piece as it is now drawn. With a
    // content width of 8 and a name 100 wide the scale is (100 + 2) / 8 = 12.75, so the piece
    // spans -51 to 51 and reaches one point under each end.
    if (middle->getContentSize().width > 0) {
      middle->setScaleX((width + 2 * kMiddleOverlap) / middle->getContentSize().width);
    }
    middle->setAnchorPoint(gx::GxPoint(0.5f, 0));
  }
  if (left) {
    left->setAnchorPoint(gx::GxPoint(1, 0));
    left->setPosition(gx::GxPoint(-width / 2, 0));
  }
  if (right) {
    right->setAnchorPoint(gx::GxPoint(0, 0));
    right->setPosition(gx::GxPoint(width / 2, 0));
  }
  // A name 100 wide between ends 20 wide gives -70 and 70. Ends of different widths make the two
  // values unequal, which is why both are kept.
  m_bannerLeft = -width / 2 - (left ? left->getContentSize().width : 0);
  m_bannerRight = width / 2 + (right ? right->getContentSize().width : 0);
  enableCascading(m_banner);
  placeBanner();
  setHideReason(kScrollLocationNotSelected, true);
  // Listening starts before the scroll enters a scene, so a selection made in between still
  // updates the hide reasons; onEnter registers again after an onExit.
  registerForMessages();
  scheduleUpdate();
  return true;
}

gx::GxRect LocationNameScroll::getBannerBounds() const {
  if (!m_banner) return gx::GxRect();
  float left = 0, right = 0, bottom = 0, top = 0;
  bool first = true;
  gx::GxObject* child = nullptr;
  GX_ARRAY_FOREACH(m_banner->getChildren(), child) {
    auto* part = dynamic_cast<gx::GxNode*>(child);
    if (!part) continue;
    const gx::GxSize size = part->getContentSize();
    // Two opposite corners are enough for pieces that are not rotated. The first corner seeds all
    // four edges, so the starting zeros do not stretch the bounds.
    for (const gx::GxPoint corner : {gx::GxPoint(), gx::GxPoint(size.width, size.height)}) {
      const gx::GxPoint at = part->convertToWorldSpace(corner);
      left = first ? at.x : std::min(left, at.x);
      right = first ? at.x : std::max(right, at.x);
      bottom = first ? at.y : std::min(bottom, at.y);
      top = first ? at.y : std::max(top, at.y);
      first = false;
    }
  }
  return gx::GxRect(left, bottom, right - left, top - bottom);
}

void LocationNameScroll::setTopBarBottom(float y) {
  m_topBarBottom = y;
  placeBanner();
}

void LocationNameScroll::setSideTab(const gx::GxRect& area) {
  m_sideTab = area;
  placeBanner();
}

void LocationNameScroll::update(float) {
  // A fully transparent banner is left where it is; it is placed again from the first update that
  // finds its opacity above 0.
  if (m_banner && m_banner->getOpacity() > 0) placeBanner();
}

void LocationNameScroll::placeBanner() {
  if (!m_banner) return;
  // The location's position is used as a point in the scroll's own space, so both must share one
  // coordinate space.
  const gx::GxPoint place = m_location->getPosition();
  const float lift = 0.8f * m_location->getContentSize().height;
  const gx::GxPoint above(place.x, place.y + lift);
  gx::GxPoint chosen = above;
  if (m_topBarBottom > 0) {
    const float top = convertToWorldSpace(gx::GxPoint(above.x, above.y + m_bannerHeight)).y;
    // Mirrors the banner below the location: at y 100 with a lift of 40 and a banner 30 high, it
    // moves from 140 down to 30, leaving its top edge 40 under the location.
    if (top > m_topBarBottom) chosen = gx::GxPoint(place.x, place.y - lift - m_bannerHeight);
  }
  if (m_sideTab.size.width > 0) {
    // Tested with the position already chosen for the top bar, so a banner that moved below is
    // checked against the tab at its new height.
    const gx::GxPoint low = convertToWorldSpace(gx::GxPoint(chosen.x + m_bannerLeft, chosen.y));
    const gx::GxPoint high = convertToWorldSpace(gx::GxPoint(chosen.x + m_bannerRight, chosen.y + m_bannerHeight));
    const bool level = high.y > m_sideTab.getMinY() && low.y < m_sideTab.getMaxY();
    const float over = high.x - m_sideTab.getMinX();
    const float length = m_bannerRight - m_bannerLeft;
    const float pointsPerUnit = length > 0 ? (high.x - low.x) / length : 0;
    // The overlap is in world points but the position is in the scroll's units, so it is divided
    // by the map's current scale. A banner 120 units long that covers 60 points has 0.5 points per
    // unit; an overlap of 10 points moves it 20 units left.
    if (level && over > 0 && low.x < m_sideTab.getMaxX() && pointsPerUnit > 0) chosen.x -= over / pointsPerUnit;
  }
  if (!chosen.equals(m_banner->getPosition())) m_banner->setPosition(chosen);
}

void LocationNameScroll::onEnter() {
  gx::GxNode::onEnter();
  registerForMessages();
}

void LocationNameScroll::onExit() {
  unregisterFromMessages();
  gx::GxNode::onExit();
}

void LocationNameScroll::registerForMessages() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {static_cast<int>(kMsgLocationNamesShown), kMsgLocationSelectionChanged,
                   static_cast<int>(kMsgLocationRemoved), static_cast<int>(kMsgEventLocationEnded)}) {
    bus->addReceiver(this, type, 0);
  }
}

void LocationNameScroll::unregisterFromMessages() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void LocationNameScroll::handleEvent(const Message& message) {
  const int type = message.getType();
  if (type == kMsgEventLocationEnded || type == kMsgLocationRemoved) {
    const auto* gone = dynamic_cast<const CustomValueMessage<Location*>*>(&message);
    // Leaving the parent may release the last reference to this scroll, so no member is touched
    // afterwards.
    if (gone && gone->getValue() == m_location) removeFromParentAndCleanup(true);
  } else if (type == kMsgLocationSelectionChanged) {
    const auto* changed = dynamic_cast<const LocationSelectionMessage*>(&message);
    if (!changed || changed->getValue1() != m_location) return;
    const SelectionState state = changed->getValue2();
    if (state == kLocationNotSelected) {
      setHideReason(kScrollLocationNotSelected, true);
    } else if (state == kLocationSelected || state == kLocationTravelOffered || state == kLocationTravelTarget) {
      setHideReason(kScrollLocationNotSelected, false);
    }
  } else if (const auto* blocked = messageAs(message, kMsgLocationNamesShown)) {
    // The value goes in unchanged as the blocked reason: true hides the banner and false lifts
    // that reason, whatever the message's name suggests.
    setHideReason(kScrollInputBlocked, blocked->getValue());
  }
}

void LocationNameScroll::stopFade() {
  if (!m_runningFade) return;
  if (m_banner) m_banner->stopAction(m_runningFade);
  m_runningFade->release();
  m_runningFade = nullptr;
}

void LocationNameScroll::setHideReason(int reason, bool on) {
  // Shifting a 64-bit value by a negative count or by 64 and more is undefined, so such reasons
  // are dropped.
  if (reason < 0 || reason >= 64) return;
  const uint64_t bit = uint64_t{1} << reason;
  m_hideReasons = on ? (m_hideReasons | bit) : (m_hideReasons & ~bit);
  // Only bits 0 and 1 count. With both set the value is 3; selecting the location leaves 2, still
  // hidden, and freeing the input leaves 0, which fades the banner in.
  const bool hidden = (m_hideReasons & 3u) != 0;
  // The old fade must end before the new one starts, or two actions would pull the opacity in
  // different directions.
  stopFade();
  if (!m_banner) return;
  gx::GxAction* fade = gx::GxSequence::createWithTwoActions(
      gx::GxFadeTo::create(kFadeSeconds, hidden ? 0 : 255), solvane::LambdaAction::create([this] {
        // A fade that runs to its end drops its own reference here; one that is cut short is
        // released by stopFade. Clearing the pointer in both places prevents a second release.
        if (m_runningFade) {
          m_runningFade->release();
          m_runningFade = nullptr;
        }
      }));
  m_runningFade = fade;
  m_runningFade->retain();
  m_banner->runAction(fade);
}

}  // namespace vorrak
