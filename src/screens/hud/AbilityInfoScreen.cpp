/*
 * Builds the description page of one ability: a headline with name and level, a hint on unlocking
 * or learning it where one applies, and the description text. init gathers these as labels in
 * reading order and passes them with the icon to initWithContent. The progress is a copy taken at
 * construction, so a later upgrade does not change a page that is already open. A tap hands
 * control back to the list given at creation.
 */
#include "hud/AbilityInfoScreen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/AbilityData.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "party/Character.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ItemSelection.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

gx::GxLabelTTF* textLabel(const std::string& text, int sizeStyle, float width, const gx::gxColor3B& colour) {
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0),
                                                 static_cast<float>(getFontSize(sizeStyle)), gx::GxSize(width, 0), 0);
  if (label) {
    label->setColor(colour);
    label->setAnchorPoint(gx::GxPoint(0, 0));
  }
  return label;
}

// How the ability is unlocked, for an ability that is not.
std::string unlockHint(const AbilityData& ability) {
  // Kind 2 names the place, kind 1 gives the fixed arena text, and any other kind returns an empty
  // string, for which init adds no hint label.
  if (ability.unlockKind == 2) {
    const std::string location = getLocalizedText(ability.unlockLocationKey.c_str());
    return getLocalizedTextWithParams("T_GAME_HINT_UNLOCK_SKILL_LOCATION", "LOCATION_NAME", location.c_str(), nullptr);
  }
  if (ability.unlockKind == 1) return getLocalizedText("T_GAME_HINT_UNLOCK_SKILL_ARENA");
  return std::string();
}

}  // namespace

AbilityInfoScreen::AbilityInfoScreen(Character* character, const AbilityData* ability,
                                     const AbilityProgress& progress, ItemSelection* selection)
    : m_character(character), m_ability(ability), m_progress(progress), m_selection(selection) {}

AbilityInfoScreen* AbilityInfoScreen::create(Character* character, const AbilityData* ability,
                                             const AbilityProgress& progress, ItemSelection* selection,
                                             const gx::GxSize& size) {
  auto* screen = new AbilityInfoScreen(character, ability, progress, selection);
  return gx::gxCreated(screen, screen->init(size));
}

bool AbilityInfoScreen::init(const gx::GxSize& size) {
  if (!m_ability) return false;
  // Text column width: 95 percent of 60 percent of the page, so a page 1000 wide wraps its labels
  // at 570.
  const float width = size.width * 0.6f * 0.95f;
  const int level = m_progress.getLevel();
  const std::string name = m_ability->getName();
  const std::string levelText = std::to_string(level);
  const char* headlineKey =
      level != 0 ? "T_GAME_UI_ABILITY_DESCRIPTION_HEADLINE" : "T_GAME_UI_ABILITY_DESCRIPTION_HEADLINE_NOT_LEARNED";
  std::vector<gx::GxNode*> nodes;
  nodes.push_back(textLabel(
      getLocalizedTextWithParams(headlineKey, "ABILITY", name.c_str(), "LEVEL", levelText.c_str(), nullptr), 38,
      width, getTextColor(1)));
  // A locked ability gets the unlock hint whatever its level; an unlocked one at level 0 gets its
  // learning requirements, which need the character. From level 1 on the hint of an unlocked
  // ability stays empty.
  std::string hint;
  if (!m_progress.isUnlocked()) {
    hint = unlockHint(*m_ability);
  } else if (level == 0 && m_character) {
    hint = m_ability->createUnlockRequirementText(*m_character, PlayerProfile::getInstance()->getPlayerLevel(),
                                                  m_progress);
  }
  if (!hint.empty()) nodes.push_back(textLabel(hint, 39, width, getTextColor(2)));
  nodes.push_back(textLabel(getLocalizedText(m_ability->descriptionKey.c_str()), 39, width, gx::gxColor3B{0, 0, 0}));
  // textLabel returns null when a label cannot be created, so such gaps are dropped before the
  // list is handed on.
  nodes.erase(std::remove(nodes.begin(), nodes.end(), nullptr), nodes.end());

  if (!initWithContent(size, std::string(), m_ability->nameKey, spriteOrEmpty(m_ability->iconFrame), nodes, {})) {
    return false;
  }
  enableCascading(this);
  return true;
}

void AbilityInfoScreen::onPageTouched(MenuButton* sender) {
  if (m_selection) m_selection->switchContent(nullptr);
}

}  // namespace vorrak
