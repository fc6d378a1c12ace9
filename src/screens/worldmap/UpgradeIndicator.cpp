/*
 * Draws a count as a badge of three nested nodes: a container, its background and the number
 * label. refresh() alone builds or removes them, and setCount() and showFreeSlots() go through it.
 * The pulse and the bump animate the container's scale, so they do nothing while no badge exists.
 */
#include "worldmap/UpgradeIndicator.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "data/TextStyles.h"
#include "party/Character.h"
#include "services/GameAnalytics.h"
#include "solvane/gx/BitmapLabel.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr const char* kFirstBadgeFrame = "available_abilities_bg_1";

}  // namespace

UpgradeIndicator::UpgradeIndicator(const gx::GxSize& size, int count, std::string backgroundFrame)
    : m_size(size), m_count(count), m_backgroundFrame(std::move(backgroundFrame)) {}

UpgradeIndicator* UpgradeIndicator::create(const gx::GxSize& size, int count, const std::string& backgroundFrame) {
  auto* indicator = new UpgradeIndicator(size, count, backgroundFrame);
  return gx::gxCreated(indicator, indicator->init());
}

bool UpgradeIndicator::init() {
  if (!GxNodeRGBA::init()) return false;
  setContentSize(gx::GxSize(m_size.width * 1.05f, m_size.height * 1.05f));
  refresh();
  return true;
}

void UpgradeIndicator::setCount(int count) {
  m_count = count;
  refresh();
}

// Safe to call repeatedly: an existing badge is kept and only its number changes. A count of 0 or
// 7 removes it, and a later valid count builds a new one.
void UpgradeIndicator::refresh() {
  if (m_count < 1 || m_count > kMaxShownCount) {
    if (m_container) m_container->removeFromParentAndCleanup(true);
    // The background and label go with the container and are not retained here, so all three
    // pointers must be cleared together.
    m_container = nullptr;
    m_background = nullptr;
    m_label = nullptr;
    return;
  }
  if (!m_container) {
    const gx::GxSize& size = getContentSize();
    m_container = gx::GxNodeRGBA::create();
    m_container->setCascadeOpacityEnabled(true);
    m_container->setCascadeColorEnabled(true);
    m_container->setPosition(gx::GxPoint(size.width * 0.5f, size.height * 0.5f));
    // The background's +45 cancels this turn, so the number stands upright and only its offset is
    // rotated. For a width of 105 the offset of 52.5 lies on the diagonal, about 37 from the
    // centre on each axis.
    m_container->setRotation(-45);
    addChild(m_container);
    m_background = spriteOrEmpty(m_backgroundFrame);
    m_background->setCascadeOpacityEnabled(true);
    m_background->setCascadeColorEnabled(true);
    m_background->setRotation(45);
    m_background->setPosition(gx::GxPoint(size.width * 0.5f, 0));
    m_container->addChild(m_background);
    m_label = solvane::BitmapLabel::create(GameAnalytics::intToString(m_count), getNumberFont(),
                                           kNumberFontAvailableAbilities);
    if (m_label) {
      const gx::GxSize& badge = m_background->getContentSize();
      const bool first = m_backgroundFrame == kFirstBadgeFrame;
      m_label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
      // The number is nudged off the exact middle: half a unit in x on the first badge frame, one
      // unit in y on others.
      m_label->setPosition(gx::GxPoint(badge.width * 0.5f + (first ? 0.5f : 0), badge.height * 0.5f + (first ? 0 : 1)));
      m_background->addChild(m_label);
    }
    if (m_backgroundFrame == kFirstBadgeFrame) m_container->setScale(0.95f);
  }
  if (m_label) m_label->setString(GameAnalytics::intToString(m_count));
}

// With five abilities learned and two stored, min(5, 3) - 2 gives 1. With two learned and two
// stored it gives 0, so the badge is hidden but m_count keeps its last value.
void UpgradeIndicator::showFreeSlots(const Character& character, bool restartPulse) {
  refresh();
  const int free = std::min(character.countLearnedAbilities(), 3) - character.countStoredStrings();
  if (free >= 1) {
    m_count = free;
    refresh();
  }
  if (restartPulse) {
    if (free >= 1) {
      startPulse();
    } else if (m_container) {
      m_container->stopAllActions();
    }
  } else if (free <= 0 && isVisible()) {
    if (m_container) m_container->stopAllActions();
  } else if (free >= 1 && !isVisible()) {
    startPulse();
  }
  // Must come last, because the branches above compare the new state with the old visibility to
  // tell whether the badge is appearing or going.
  setVisible(free >= 1);
}

// One round lasts 2.6 seconds and swells twice. Earlier actions are stopped first, otherwise two
// loops would drive the same scale.
void UpgradeIndicator::startPulse() {
  if (!m_container) return;
  m_container->stopAllActions();
  m_container->runAction(gx::GxRepeatForever::create(gx::GxSequence::create(
      gx::GxDelayTime::create(1.5f), gx::GxScaleTo::create(0.15f, 1.1f), gx::GxScaleTo::create(0.25f, 1.0f),
      gx::GxDelayTime::create(0.3f), gx::GxScaleTo::create(0.15f, 1.1f), gx::GxScaleTo::create(0.25f, 1.0f),
      nullptr)));
}

// Replaces the running pulse for 1.2 seconds; the last step of the sequence starts it again.
void UpgradeIndicator::bump() {
  if (!m_container) return;
  m_container->stopAllActions();
  m_container->runAction(gx::GxSequence::create(gx::GxScaleTo::create(0.15f, 1.2f), gx::GxDelayTime::create(0.75f),
                                                gx::GxScaleTo::create(0.3f, 1.0f),
                                                solvane::LambdaAction::create([this] { startPulse(); }), nullptr));
}

}  // namespace vorrak
