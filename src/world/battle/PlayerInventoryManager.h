#ifndef VORRAK_BATTLE_PLAYERINVENTORYMANAGER_H
#define VORRAK_BATTLE_PLAYERINVENTORYMANAGER_H

#include <cstdint>

#include "data/InventoryManager.h"

namespace vorrak {

/// The human player's battle inventory: experience (and potions, when the battle's rules say
/// "UseLocalPotions") stay with it; every other item lives in the parent, the profile's inventory.
class PlayerInventoryManager : public InventoryManager {
 public:
  PlayerInventoryManager(const void* owner, Handle parent) : InventoryManager(owner, std::move(parent)) {}

  bool setCount(int32_t item, uint64_t count) override;
  void addCount(int32_t item, int64_t delta) override;
  uint64_t getCount(int32_t item) const override;
  uint64_t getTotalCount(int32_t item) const override;
  bool consume(int32_t item, uint64_t count, int reason) override;

  /// True for the items this inventory keeps itself.
  static bool isLocalItem(int32_t item);
};

}  // namespace vorrak

#endif
