/*
 * Wraps a description page in a tooltip and adjusts the base class's choice of side and its
 * animations. buildContent makes a fresh page, hands its size to the base and then has the tooltip
 * placed. The unit is retained for the tooltip's lifetime, since each rebuild reads it again.
 */
#include "hud/UnitDescriptionTooltip.h"

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "battle/Utility.h"
#include "hud/UnitDescriptionPage.h"
#include "nodes/GxNodeRGBA.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

/// Below the anchor only while its top edge is within this of the screen's top.
constexpr float kTopMargin = 20;

}  // namespace

UnitDescriptionTooltip* UnitDescriptionTooltip::create(Player* player, Unit* unit, gx::GxNode* anchor) {
  auto* tooltip = new UnitDescriptionTooltip();
  tooltip->m_player = player;
  tooltip->m_unit = unit;
  // Retained before init, so the destructor's release balances it when init fails as well.
  GX_SAFE_RETAIN(unit);
  if (!tooltip->init()) {
    delete tooltip;
    return nullptr;
  }
  if (!anchor && unit) anchor = unit->getMapRepresentation();
  tooltip->setTarget(anchor);
  return gx::gxAutorelease(tooltip);
}

UnitDescriptionTooltip::~UnitDescriptionTooltip() { GX_SAFE_RELEASE(m_unit); }

bool UnitDescriptionTooltip::init() {
  if (!TooltipNode::init()) return false;
  setFlag(kNoArrow, true);
  setFlag(kSurvivesTimeout, true);
  setState(1);
  setTouchEnabled(false);
  return true;
}

void UnitDescriptionTooltip::buildContent() {
  getContent()->removeAllChildrenWithCleanup(true);
  UnitDescriptionPage* page = UnitDescriptionPage::create(m_player, m_unit);
  if (page) {
    page->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    getContent()->addChild(page);
    setSize(page->getContentSize());
  }
  // Comes after setSize, so that the placing works with the new page's size.
  place();
}

bool UnitDescriptionTooltip::fitsOnSide(int side, const gx::GxSize& size, gx::GxRect* out) {
  // The null rectangle makes this a mere question: left and right are refused while there is room
  // above.
  if ((side == kLeft || side == kRight) && TooltipNode::fitsOnSide(kAbove, size, nullptr)) return false;
  // With a visible height of 768, below is refused until the target's top edge reaches 748.
  if (side == kBelow && getTargetRect().getMaxY() < Utility::getVisibleRectWithoutBanner().size.height - kTopMargin) {
    return false;
  }
  return TooltipNode::fitsOnSide(side, size, out);
}

float UnitDescriptionTooltip::popIn(gx::GxNode* node, float delay) {
  // Made transparent before the delay, so that nothing flashes up when GxShow runs and the fade
  // starts.
  if (auto* rgba = dynamic_cast<gx::GxRGBAProtocol*>(node)) rgba->setOpacity(0);
  node->setScale(1);
  node->stopAllActions();
  node->runAction(gx::GxSequence::create(gx::GxDelayTime::create(delay), gx::GxShow::create(),
                                         gx::GxFadeIn::create(kPopTime), nullptr));
  return kPopTime;
}

float UnitDescriptionTooltip::popOut(gx::GxNode* node) {
  node->stopAllActions();
  node->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeOut::create(kPopTime), gx::GxHide::create()));
  return kPopTime;
}

}  // namespace vorrak
