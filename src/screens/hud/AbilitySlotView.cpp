#include "hud/AbilitySlotView.h"

#include <algorithm>

#include "hud/AbilitySlotPortrait.h"
#include "party/Character.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr int kFifthPlace = 4;
constexpr const char* kBorderFrame = "worldmap_travelmenu_einfassung_l";

}  // namespace

AbilitySlotOverviewBase::AbilitySlotOverviewBase(IAbilitySelectionHandler* handler, int slotCount)
    : m_handler(handler), m_slotCount(slotCount) {}

bool AbilitySlotOverviewBase::init() {
  if (!GxNode::init()) return false;
  m_panel = gx::GxNode::create();
  addChild(m_panel);
  const bool fifthLocked = isFifthSlotLocked();
  for (int i = 0; i < m_slotCount; ++i) {
    AbilitySlotPortrait* slot = AbilitySlotPortrait::create(this, i == kFifthPlace && fifthLocked);
    if (!slot) return false;
    addToSlotRow(m_panel, slot, i, m_slotCount);
    m_slots.push_back(slot);
  }
  const gx::GxSize slot = m_slots.empty() ? gx::GxSize() : m_slots.front()->getContentSize();
  const float width = slot.width;
  const float borders[] = {-1.5f * width, -0.5f * width + 2, 0.5f * width + 2, 1.5f * width};
  gx::GxSize border;
  for (float x : borders) {
    gx::GxSprite* piece = spriteOrEmpty(kBorderFrame);
    piece->setAnchorPoint(gx::GxPoint(0.5f, 0));
    piece->setPosition(gx::GxPoint(x, -1));
    if (x == borders[3]) piece->setFlipX(true);
    m_panel->addChild(piece, 2);
    border = piece->getContentSize();
  }
  // The slots and the outer borders' halves beyond them.
  const float reach = std::max(0.5f * width * static_cast<float>(m_slotCount), 1.5f * width + 0.5f * border.width);
  setContentSize(gx::GxSize(2 * reach, std::max(slot.height, border.height)));
  m_panel->setPosition(gx::GxPoint(reach, 0));
  return true;
}

AbilitySlotPortrait* AbilitySlotOverviewBase::addAbility(Character* character, std::string abilityId) {
  for (AbilitySlotPortrait* slot : m_slots) {
    if (slot->hasAbility() || slot->isLocked()) continue;
    slot->setAbility(character, abilityId);
    if (character && character == m_focusedCharacter) slot->showSelection();
    return slot;
  }
  return nullptr;
}

void AbilitySlotOverviewBase::setAbilityAt(Character* character, std::string abilityId, AbilitySlotPortrait* slot) {
  if (slot) slot->setAbility(character, abilityId);
}

void AbilitySlotOverviewBase::removeAbility(Character* character, std::string abilityId) {
  AbilitySlotPortrait* slot = getSlot(getSlotIndex(character, abilityId));
  if (!slot) return;
  slot->setAbility(nullptr, std::string());
  slot->hideSelection();
}

void AbilitySlotOverviewBase::onAbilitySelected(Character* character, std::string abilityId) {
  if (m_handler) m_handler->onAbilitySelected(character, abilityId);
}

void AbilitySlotOverviewBase::onAbilityDeselected(Character* character, std::string abilityId) {
  if (m_handler) m_handler->onAbilityDeselected(character, abilityId);
}

void AbilitySlotOverviewBase::onEmptyAbilitySlotTouched(AbilitySlotPortrait* slot) {
  if (m_handler) m_handler->onEmptyAbilitySlotTouched(slot);
}

void AbilitySlotOverviewBase::setAbilityFocused(Character* character, std::string abilityId, bool focused) {
  m_focusedCharacter = character;
  AbilitySlotPortrait* slot = getSlot(getSlotIndex(character, abilityId));
  if (!slot) return;
  if (focused) {
    slot->showSelection();
  } else {
    slot->hideSelection();
  }
}

int AbilitySlotOverviewBase::getSlotIndex(const Character* character, const std::string& abilityId) const {
  for (size_t i = 0; i < m_slots.size(); ++i) {
    if (character && m_slots[i]->getCharacter() == character && m_slots[i]->getAbilityId() == abilityId) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

AbilitySlotPortrait* AbilitySlotOverviewBase::getSlot(int index) const {
  if (index < 0 || index >= static_cast<int>(m_slots.size())) return nullptr;
  return m_slots[static_cast<size_t>(index)];
}

AbilitySlotView* AbilitySlotView::create(IAbilitySelectionHandler* handler) {
  auto* view = new AbilitySlotView(handler);
  return gx::gxCreated(view, view->init());
}

void AbilitySlotView::setAbilityFocused(Character* character, std::string abilityId, bool focused) {
  markOnly(m_slots, getSlot(getSlotIndex(character, abilityId)));
}

void AbilitySlotView::showCharacter(Character* character) {
  for (AbilitySlotPortrait* slot : m_slots) {
    slot->setAbility(nullptr, std::string());
    slot->hideSelection();
  }
  if (!character) return;
  const std::vector<std::string>& equipped = character->getStoredStrings();
  for (size_t i = 0; i < equipped.size() && i < m_slots.size(); ++i) {
    if (!equipped[i].empty()) m_slots[i]->setAbility(character, equipped[i]);
  }
}

}  // namespace vorrak
