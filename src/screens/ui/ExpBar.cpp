/*
 * Builds a small layered picture of the player's level once, in init, from two sources: the
 * experience count comes from the inventory and the level from the profile. fillFor turns the pair
 * into a fraction for the progress sprite. The layers stack by z order as background 1, fill 2,
 * border 3 and label 4, sharing one centre point.
 */
#include "ui/ExpBar.h"

#include <string>

#include "battle/GameConfig.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "gxextensions/GxProgressSprite.h"
#include "labels/GxLabelTTF.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr int kExperienceItem = 0;
constexpr int kLabelFontStyle = 0;
constexpr int kLabelSizeStyle = 45;

// Looks the frame up first, so an unknown name yields null and the caller can skip that layer.
gx::GxSprite* frameSprite(const char* name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name)
             ? gx::GxSprite::createWithSpriteFrameName(name)
             : nullptr;
}

}  // namespace

ExpBar* ExpBar::create() {
  auto* bar = new ExpBar();
  return gx::gxCreated(bar, bar->init());
}

// If level 7 began at 1000 and level 8 at 1500, then 1200 experience at level 7 would give 200 /
// 500 = 0.4.
float ExpBar::fillFor(uint64_t experience, int level) {
  if (level >= kLevelCap) return 1;
  const uint64_t low = GameConfig::computeXpForLevel(level);
  const uint64_t high = GameConfig::computeXpForLevel(level + 1 < kLevelCap ? level + 1 : kLevelCap);
  // The amounts are unsigned, so experience below the threshold would wrap to a huge number in the
  // subtraction. Equal thresholds would divide by zero.
  if (experience < low || high <= low) return 0;
  return static_cast<float>(static_cast<double>(experience - low) / static_cast<double>(high - low));
}

bool ExpBar::init() {
  if (!GxNodeRGBA::init()) return false;
  PlayerProfile* profile = PlayerProfile::getInstance();
  const InventoryManager::Handle& inventory = profile->getInventory();
  // Without an inventory the experience counts as 0, while the label still shows the profile's
  // level.
  const uint64_t experience = inventory ? inventory->getTotalCount(kExperienceItem) : 0;
  const int level = profile->getPlayerLevel();

  // A missing frame leaves its part out; the bar takes the background's size.
  m_background = frameSprite("playerrank_bg");
  if (m_background) setContentSize(m_background->getContentSize());
  // The centre must be computed after the content size is set from the background, because the
  // later parts are placed with it.
  const gx::GxPoint centre(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
  if (m_background) {
    m_background->setPosition(centre);
    addChild(m_background, 1);
  }
  m_border = frameSprite("playerrank_border");
  if (m_border) {
    m_border->setPosition(centre);
    addChild(m_border, 3);
  }
  m_bar = GxProgressSprite::createWithFrame("playerrank_bar");
  if (m_bar) {
    m_bar->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_bar->setPosition(centre);
    addChild(m_bar, 2);
    m_bar->setProgress(fillFor(experience, level));
  }
  const std::string text = std::string(getLocalizedText("T_GAME_LEVELEND_REWARDSCREEN_LVL")) + " " + std::to_string(level);
  m_label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(kLabelFontStyle),
                                   static_cast<float>(getFontSize(kLabelSizeStyle)));
  if (m_label) {
    m_label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_label->setPosition(centre);
    m_label->setColor(gx::gxColor3B{0, 0, 0});
    addChild(m_label, 4);
  }
  return true;
}

}  // namespace vorrak
