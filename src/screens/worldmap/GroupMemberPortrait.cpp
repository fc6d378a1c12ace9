/*
 * Fills a round party slot with a character's portrait and turns presses on it into handler calls
 * or game messages. The slot doesn't change its own content on a tap: it tells the handler, and
 * its picture follows when setCharacter is called. The base class calls back through onTapped,
 * onLongPress and lockChanged.
 */
#include "worldmap/GroupMemberPortrait.h"

#include <string>

#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/ISelectionHandler.h"
#include "core/MessageTypes.h"
#include "party/Character.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/MenuButton.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

// Every portrait of the run takes the next frame variant.
int s_nextVariant = 0;
constexpr const char* kPortraitSheet = "gfx/portraits/portraits";

/// The character's portrait frame. The map's screens are loaded without the portraits' sheet (a
/// battle's loading brings it), so the first portrait missing there loads it.
std::string portraitFrameName(const Character& character) {
  // The name is read again after a successful load. If the load fails, the first name is returned
  // although no frame exists for it.
  gx::GxSpriteFrameCache* frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  std::string name = character.getPortraitName();
  if (!frames->spriteFrameByName(name.c_str()) && solvane::loadSpriteSheet(kPortraitSheet, nullptr, false)) {
    name = character.getPortraitName();
  }
  return name;
}

}  // namespace

GroupMemberPortrait::GroupMemberPortrait(ISelectionHandler* handler)
    : RoundSlotPortrait(s_nextVariant), m_listener(handler) {}

GroupMemberPortrait* GroupMemberPortrait::create(ISelectionHandler* handler, bool locked) {
  auto* portrait = new GroupMemberPortrait(handler);
  return gx::gxCreated(portrait, portrait->init(locked));
}

bool GroupMemberPortrait::init(bool locked) { return initSlot(locked); }

// Only the opacity changes, 255 or 0; the tap target stays in place.
void GroupMemberPortrait::lockChanged(bool locked) { getTapTarget()->setOpacity(locked ? 255 : 0); }

void GroupMemberPortrait::setCharacter(Character* character) {
  getFrame()->stopAllActions();
  // The slot counts as filled by the character, not by the sprite. The pointer is not retained, so
  // pass null before the character goes away.
  gx::GxSprite* portrait = character ? spriteOrEmpty(portraitFrameName(*character)) : nullptr;
  m_character = character;
  setFilled(portrait, character != nullptr);
}

void GroupMemberPortrait::onClicked(MenuButton* sender) {
  // The lock is tested first, so a locked slot posts its message even without a handler.
  if (isLocked()) {
    GameEventDispatcher::getInstance()->post(new Message(kMsgLockedPortraitTapped));
  } else if (!m_listener) {
    return;
  } else if (m_character) {
    m_listener->onCharacterDeselected(m_character);
  } else {
    m_listener->onEmptySlotTouched(this);
  }
}

void GroupMemberPortrait::onLongPress() {
  GameEventDispatcher::getInstance()->post(
      new CustomValuesMessage<const Character*, gx::GxNode*>(kMsgShowDescription, m_character, getFrame()));
}

}  // namespace vorrak
