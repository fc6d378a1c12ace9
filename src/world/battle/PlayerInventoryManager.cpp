/*
 * Splits one inventory interface between the battle's own store and a parent, with isLocalItem
 * making the choice for each call.
 */
#include "battle/PlayerInventoryManager.h"

#include "map/HexMap.h"

namespace vorrak {

// Potions depend on the current map's rules, so the answer for the same item can differ between
// battles; without a map they are not local.
bool PlayerInventoryManager::isLocalItem(int32_t item) {
  if (item == kItemExperience) return true;
  if (item != kItemHealthPotion && item != kItemManaPotion) return false;
  HexMap* map = HexMap::getCurrent();
  return map && map->getLevelRules().getBool("UseLocalPotions", false);
}

bool PlayerInventoryManager::setCount(int32_t item, uint64_t count) {
  if (isLocalItem(item)) return InventoryManager::setCount(item, count);
  // Without a parent the change is refused with false; addCount drops it silently.
  return getParent() ? getParent()->setCount(item, count) : false;
}

void PlayerInventoryManager::addCount(int32_t item, int64_t delta) {
  if (isLocalItem(item)) {
    InventoryManager::addCount(item, delta);
  } else if (getParent()) {
    getParent()->addCount(item, delta);
  }
}

uint64_t PlayerInventoryManager::getCount(int32_t item) const {
  // Gives 0 for an item kept in the parent; use getTotalCount to ask about those.
  return isLocalItem(item) ? InventoryManager::getCount(item) : 0;
}

uint64_t PlayerInventoryManager::getTotalCount(int32_t item) const {
  return isLocalItem(item) ? InventoryManager::getCount(item) : InventoryManager::getTotalCount(item);
}

bool PlayerInventoryManager::consume(int32_t item, uint64_t count, int reason) {
  if (isLocalItem(item)) return InventoryManager::consume(item, count, reason);
  return getParent() ? getParent()->consume(item, count, reason) : false;
}

}  // namespace vorrak
