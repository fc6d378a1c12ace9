/*
 * Lays out a row of party portraits and keeps track of which characters they show. The portraits
 * themselves hold the characters, so lookups for a free place or a given character walk the row
 * from the left. Taps come in from the portraits and go on to the screen's handler, if there is
 * one. The focused character is remembered apart from the portraits, so that its mark can be set
 * when it joins the row later.
 */
#include "ui/CharacterOverview.h"

#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/UiFunctions.h"
#include "worldmap/GroupMemberPortrait.h"

namespace vorrak {

namespace {

constexpr int kFullRow = 5;
constexpr int kFifthPlace = 4;
constexpr const char* kBorderFrame = "worldmap_travelmenu_einfassung_l";

}  // namespace

CharacterOverview::CharacterOverview(ISelectionHandler* handler, int portraitCount)
    : m_handler(handler), m_portraitCount(portraitCount) {}

// Matches the addReceiver at the end of init, so that the bus does not call a row that is gone.
CharacterOverview::~CharacterOverview() { GameEventDispatcher::getInstance()->removeReceiver(this); }

bool CharacterOverview::init() {
  if (!GxNode::init()) return false;
  m_panel = gx::GxNode::create();
  addChild(m_panel);

  gx::GxSize base;
  // The stone hangs on its bottom centre at the panel's x 0, and the panel moves to half the base
  // width below: a stone 300 wide puts the panel at 150 and fills the row from 0 to 300.
  if (m_portraitCount == kFullRow) {
    gx::GxSprite* stone = spriteOrEmpty("stone_bg");
    stone->setAnchorPoint(gx::GxPoint(0.5f, 0));
    m_panel->addChild(stone, 2);
    base = stone->getContentSize();
  } else {
    // One picture serves both sides, mirrored for the right. The left piece ends and the right
    // piece starts at the panel's x 0, so they meet in the middle and the base is two pieces wide:
    // 60 each gives 120.
    gx::GxSprite* left = spriteOrEmpty(kBorderFrame);
    gx::GxSprite* right = spriteOrEmpty(kBorderFrame);
    right->setFlipX(true);
    left->setAnchorPoint(gx::GxPoint(1, 0));
    right->setAnchorPoint(gx::GxPoint(0, 0));
    left->setPosition(gx::GxPoint(0, -2));
    right->setPosition(gx::GxPoint(0, -2));
    m_panel->addChild(left, 2);
    m_panel->addChild(right, 2);
    base = gx::GxSize(left->getContentSize().width * 2, left->getContentSize().height);
  }
  setContentSize(base);
  m_panel->setPosition(gx::GxPoint(base.width / 2, 0));

  // Read once, before the loop. Just index 4 can be locked, so a row of fewer than five portraits
  // has no locked place.
  const bool fifthLocked = isFifthSlotLocked();
  for (int i = 0; i < m_portraitCount; ++i) {
    GroupMemberPortrait* portrait = GroupMemberPortrait::create(this, i == kFifthPlace && fifthLocked);
    if (!portrait) return false;
    addToSlotRow(m_panel, portrait, i, m_portraitCount);
    m_portraits.push_back(portrait);
  }
  // Registered last, when the row is complete. handleEvent is empty in this class, so a subclass
  // has to override it to react to the message.
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgPartySlotBought, 0);
  return true;
}

GroupMemberPortrait* CharacterOverview::freePortrait() const {
  for (GroupMemberPortrait* portrait : m_portraits) {
    if (!portrait->hasCharacter() && !portrait->isLocked()) return portrait;
  }
  return nullptr;
}

GroupMemberPortrait* CharacterOverview::findPortrait(const Character* character) const {
  for (GroupMemberPortrait* portrait : m_portraits) {
    // The null check keeps a search for no character from matching an empty portrait.
    if (character && portrait->getCharacter() == character) return portrait;
  }
  return nullptr;
}

GroupMemberPortrait* CharacterOverview::addCharacter(Character* character) {
  GroupMemberPortrait* portrait = freePortrait();
  if (!portrait) return nullptr;
  portrait->setCharacter(character);
  // Catches up on a focus that setCharacterFocused stored before the character had a portrait.
  if (character && character == m_focusedCharacter) portrait->showSelection();
  return portrait;
}

void CharacterOverview::setCharacterAt(Character* character, GroupMemberPortrait* portrait) {
  // Replaces whatever the portrait shows, without looking at its lock or touching its mark;
  // choosing the place is up to the caller.
  if (portrait) portrait->setCharacter(character);
}

GroupMemberPortrait* CharacterOverview::removeCharacter(Character* character) {
  GroupMemberPortrait* portrait = findPortrait(character);
  if (!portrait) return nullptr;
  // The focused character stays remembered, so adding it again brings its mark back.
  portrait->setCharacter(nullptr);
  portrait->hideSelection();
  return portrait;
}

void CharacterOverview::onCharacterSelected(Character* character) {
  if (m_handler) m_handler->onCharacterSelected(character);
}

void CharacterOverview::onCharacterDeselected(Character* character) {
  if (m_handler) m_handler->onCharacterDeselected(character);
}

void CharacterOverview::onEmptySlotTouched(GroupMemberPortrait* portrait) {
  if (m_handler) m_handler->onEmptySlotTouched(portrait);
}

// The answer depends on free places alone; the character passed in makes no difference.
bool CharacterOverview::canSelectCharacter(Character* character) { return freePortrait() != nullptr; }

bool CharacterOverview::hasAnyCharacter() {
  for (GroupMemberPortrait* portrait : m_portraits) {
    if (portrait->hasCharacter()) return true;
  }
  return false;
}

void CharacterOverview::setCharacterFocused(Character* character, bool focused) {
  // Stored before the lookup, so a character that is not in the row yet is still marked by
  // addCharacter later.
  m_focusedCharacter = character;
  GroupMemberPortrait* portrait = findPortrait(character);
  if (!portrait) return;
  if (focused) {
    portrait->showSelection();
  } else {
    portrait->hideSelection();
  }
}

GroupMemberPortrait* CharacterOverview::getPortrait(int index) const {
  // Negative values are caught before the cast to size_t, which would turn -1 into a huge index.
  if (index < 0 || index >= static_cast<int>(m_portraits.size())) return nullptr;
  return m_portraits[static_cast<size_t>(index)];
}

std::vector<Character*> CharacterOverview::getCharacters() const {
  std::vector<Character*> characters;
  for (GroupMemberPortrait* portrait : m_portraits) characters.push_back(portrait->getCharacter());
  return characters;
}

}  // namespace vorrak
