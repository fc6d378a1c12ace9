/*
 * Keeps two counters beside each party portrait in step with the characters shown. Each override
 * that changes the row runs the base class first and then refreshCounters, which adds any counters
 * still lacking and recounts. Portraits and counters are matched by index alone, so both counter
 * lists must grow together and in portrait order.
 */
#include "hud/AbilityOverview.h"

#include "party/Character.h"
#include "worldmap/GroupMemberPortrait.h"
#include "worldmap/UpgradeIndicator.h"

namespace vorrak {

namespace {

constexpr int kSingle = 1;
constexpr int kFullRow = 5;
constexpr int kCounterZ = 6;

}  // namespace

AbilityOverview* AbilityOverview::create(ISelectionHandler* handler, bool single) {
  auto* overview = new AbilityOverview(handler, single ? kSingle : kFullRow);
  return gx::gxCreated(overview, overview->init());
}

bool AbilityOverview::init() {
  if (!CharacterOverview::init()) return false;
  // Comes after the base init because the counters are placed from the portraits and added to the
  // panel; false keeps counters that appear now from pulsing.
  refreshCounters(false);
  return true;
}

GroupMemberPortrait* AbilityOverview::addCharacter(Character* character) {
  GroupMemberPortrait* portrait = CharacterOverview::addCharacter(character);
  refreshCounters(false);
  return portrait;
}

void AbilityOverview::setCharacterAt(Character* character, GroupMemberPortrait* portrait) {
  CharacterOverview::setCharacterAt(character, portrait);
  refreshCounters(false);
}

GroupMemberPortrait* AbilityOverview::removeCharacter(Character* character) {
  GroupMemberPortrait* portrait = CharacterOverview::removeCharacter(character);
  refreshCounters(false);
  return portrait;
}

void AbilityOverview::setCharacterFocused(Character* character, bool focused) {
  markOnly(m_portraits, findPortrait(character));
}

UpgradeIndicator* AbilityOverview::addCounter(GroupMemberPortrait* portrait, const char* frame, float x, float y) {
  const gx::GxSize& size = portrait->getContentSize();
  UpgradeIndicator* counter = UpgradeIndicator::create(size, 0, frame);
  counter->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  const gx::GxPoint at = portrait->getPosition();
  // The offsets are fractions of the portrait's size from its position: a 100 by 100 portrait at
  // (200, 100) with -0.05 and 0.55 puts the centre at (195, 155).
  counter->setPosition(gx::GxPoint(at.x + x * size.width, at.y + y * size.height));
  m_panel->addChild(counter, kCounterZ);
  return counter;
}

void AbilityOverview::refreshCounters(bool animate) {
  // Starts at the number of counters already made, so repeated calls add none twice.
  for (size_t i = m_slotCounters.size(); i < m_portraits.size(); ++i) {
    m_upgradableCounters.push_back(addCounter(m_portraits[i], "available_abilities_bg_1", -0.05f, 0.55f));
    m_slotCounters.push_back(addCounter(m_portraits[i], "available_abilities_bg_2", -0.68f, 0.5f));
  }
  for (size_t i = 0; i < m_portraits.size(); ++i) {
    const Character* character = m_portraits[i]->getCharacter();
    if (!character) continue;
    m_upgradableCounters[i]->setCount(character->countAvailableUpgrades());
    m_slotCounters[i]->showFreeSlots(*character, animate);
  }
}

void AbilityOverview::pulseCounters() {
  for (UpgradeIndicator* counter : m_slotCounters) {
    // Hidden counters are skipped.
    if (counter->isVisible()) counter->bump();
  }
}

}  // namespace vorrak
