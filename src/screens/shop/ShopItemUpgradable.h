#ifndef VORRAK_SHOP_SHOPITEMUPGRADABLE_H
#define VORRAK_SHOP_SHOPITEMUPGRADABLE_H

#include <functional>
#include <string>
#include <vector>

#include "battle/GameConfig.h"
#include "shop/ShopItemCustom.h"

namespace vorrak {

/// One level of an upgrade sold in the shop: its gold price, icon, title key and the profile's
/// bonus bit that records it as bought.
using ShopUpgradeLevel = GameConfig::PotionUpgradeOffer;

/// A gold-paid card that sells a sequence of levels, each recorded by a bonus bit of the player
/// profile (the shop's potion upgrades). It offers the first level not bought; after the last
/// the buy button goes, and the purchased banner follows once the condition answers false.
class ShopItemUpgradable : public ShopItemCustom {
 public:
  /// Autoreleased; null for an empty level list. `levelText` gives the text shown for a level
  /// index.
  static ShopItemUpgradable* create(int reason, const std::vector<ShopUpgradeLevel>& levels,
                                    std::function<std::string(int)> levelText, int touchPriority,
                                    std::function<bool()> condition);
  /// The level bought in a row from the first, counting the profile's bonus bits.
  static int countBoughtLevels(const std::vector<ShopUpgradeLevel>& levels);

  /// Fails for an empty level list; else the card of the first level not bought (the last when
  /// all are) with its level label.
  bool initItem() override;
  /// The action stays for the next level.
  void onPurchaseDone() override {}
  /// Icon, price, title and level label of the current level; without one the buy button goes.
  virtual void updateLevelDisplay();

  int getCurrentLevel() const { return m_currentLevel; }
  const std::vector<ShopUpgradeLevel>& getLevels() const { return m_levels; }
  solvane::BitmapLabel* getLevelLabel() const { return m_levelLabel; }

 protected:
  ShopItemUpgradable(std::vector<ShopUpgradeLevel> levels, std::function<std::string(int)> levelText,
                     int touchPriority);

 private:
  /// Sets the current level's bonus bit (not saved) and moves on.
  void buyCurrentLevel();
  /// The level the card shows: the current one, or the last when all are bought.
  const ShopUpgradeLevel& shownLevel() const;

  std::vector<ShopUpgradeLevel> m_levels;
  int m_currentLevel = 0;
  std::function<std::string(int)> m_levelText;
  solvane::BitmapLabel* m_levelLabel = nullptr;  ///< a child of the container
};

}  // namespace vorrak

#endif
