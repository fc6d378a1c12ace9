/*
 * Sells a list of upgrade levels one after another through a single gold card. The number of
 * leading levels whose bonus bits are set in the player profile decides which level is on offer.
 * initItem gives the base class that level's price, icon and title before the base builds the
 * card, then lays a tilted level label over the icon. A purchase sets the level's bit, counts
 * again and refreshes the same card in place.
 */
#include "shop/ShopItemUpgradable.h"

#include <algorithm>

#include "battle/Utility.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "solvane/gx/BitmapLabel.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/MenuButtonSprite.h"

namespace vorrak {

ShopItemUpgradable::ShopItemUpgradable(std::vector<ShopUpgradeLevel> levels, std::function<std::string(int)> levelText,
                                       int touchPriority)
    : ShopItemCustom(nullptr, 0, std::string(), std::string(), touchPriority, 1),
      m_levels(std::move(levels)),
      m_levelText(std::move(levelText)) {}

ShopItemUpgradable* ShopItemUpgradable::create(int reason, const std::vector<ShopUpgradeLevel>& levels,
                                               std::function<std::string(int)> levelText, int touchPriority,
                                               std::function<bool()> condition) {
  auto* item = new ShopItemUpgradable(levels, std::move(levelText), touchPriority);
  item->setGoldSpentReason(reason);
  item->setCondition(std::move(condition));
  return gx::gxCreated(item, item->initItem());
}

int ShopItemUpgradable::countBoughtLevels(const std::vector<ShopUpgradeLevel>& levels) {
  const PlayerProfile* profile = PlayerProfile::getInstance();
  int bought = 0;
  // Stops at the first gap: with the bits of levels 0 and 2 set but not that of level 1, the count
  // is 1 and level 1 is offered next.
  while (bought < static_cast<int>(levels.size()) && profile->hasBonus(levels[static_cast<size_t>(bought)].bonusId))
    ++bought;
  return bought;
}

// Needs a non-empty list, since size() - 1 would wrap around at zero; initItem turns an empty one
// away first. With three levels all bought, the index is min(3, 2) = 2, the last level.
const ShopUpgradeLevel& ShopItemUpgradable::shownLevel() const {
  const size_t last = m_levels.size() - 1;
  return m_levels[std::min(static_cast<size_t>(m_currentLevel), last)];
}

bool ShopItemUpgradable::initItem() {
  if (m_levels.empty()) return false;
  m_currentLevel = countBoughtLevels(m_levels);
  // The constructor passes the base only empty values, so the action, price, icon and title are
  // filled in here, ahead of the base initItem.
  setBoughtAction([this] { buyCurrentLevel(); });
  const ShopUpgradeLevel& level = shownLevel();
  setPrice(level.price);
  ShopDataEntry& entry = getMutableEntry();
  entry.iconFrame = level.icon;
  const std::string title = getLocalizedText(level.textKey.c_str());
  // The closure keeps its own copy of the first title; later levels change the title label
  // directly in updateLevelDisplay.
  entry.getTitle = [title] { return title; };
  if (!ShopItemCustom::initItem()) return false;

  // An owner of every level sees the last one's text, as with its icon and price.
  const int shown = std::min(m_currentLevel, static_cast<int>(m_levels.size()) - 1);
  m_levelLabel =
      solvane::BitmapLabel::create(m_levelText ? m_levelText(shown) : std::string(), getNumberFont(), kNumberFontHeal);
  if (m_levelLabel) {
    gx::GxSprite* icon = getIconSprite();
    const gx::GxSize size = icon->getContentSize();
    const gx::GxPoint anchor = icon->getAnchorPoint();
    // Finds the middle of the icon whatever its anchor: an icon 100 wide at x 20 with anchor 0 has
    // its centre at 20 + 0.5 * 100 = 70. The label then sits a tenth of the width to the right and
    // 19% of the height below it.
    const gx::GxPoint centre(icon->getPositionX() + (0.5f - anchor.x) * size.width,
                             icon->getPositionY() + (0.5f - anchor.y) * size.height);
    m_levelLabel->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_levelLabel->setPosition(gx::GxPoint(centre.x + 0.1f * size.width, centre.y - 0.19f * size.height));
    m_levelLabel->setScale(0.8f);
    m_levelLabel->setRotation(-15);
    getContainer()->addChild(m_levelLabel, 1);
  }
  updateLevelDisplay();
  return true;
}

void ShopItemUpgradable::buyCurrentLevel() {
  if (m_currentLevel >= static_cast<int>(m_levels.size())) return;
  PlayerProfile::getInstance()->setBonus(m_levels[static_cast<size_t>(m_currentLevel)].bonusId);
  // Counts again instead of adding one, so a later level whose bit is already set is skipped.
  m_currentLevel = countBoughtLevels(m_levels);
  updateLevelDisplay();
  updatePurchasedState();
}

void ShopItemUpgradable::updateLevelDisplay() {
  // Past the last level the icon, price and texts stay as they were, because no further entry
  // exists to read.
  if (m_currentLevel >= static_cast<int>(m_levels.size())) {
    getBuyButton()->setVisible(false);
    getBuyButton()->setButtonState(MenuButton::Disabled);
    return;
  }
  const ShopUpgradeLevel& level = m_levels[static_cast<size_t>(m_currentLevel)];
  // An icon name without a sprite frame leaves the previous picture in place.
  if (gx::GxSpriteFrame* frame =
          gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(level.icon.c_str()))
    getIconSprite()->setDisplayFrame(frame);
  setPrice(level.price);
  if (solvane::BitmapLabel* price = getPriceLabel()) price->setString(Utility::formatNumber(level.price));
  getTitleLabel()->setString(getLocalizedText(level.textKey.c_str()));
  if (m_levelLabel && m_levelText) m_levelLabel->setString(m_levelText(m_currentLevel));
}

}  // namespace vorrak
