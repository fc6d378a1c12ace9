#ifndef VORRAK_DATA_INVENTORYMANAGER_H
#define VORRAK_DATA_INVENTORYMANAGER_H

#include <cstdint>
#include <map>
#include <memory>

#include "core/IGameEventReceiver.h"

namespace vorrak {

class DataChunk;
class DataChunkInputStream;
class DataChunkOutputStream;

/// The items an inventory counts. Health and mana potions are capped at 5.
enum InventoryItem : int32_t {
  kItemExperience = 0,
  kItemGold = 1,
  kItemRunes = 2,
  kItemHealthPotion = 3,
  kItemManaPotion = 4,
};

/// The item counts of one owner (a player of a battle, or 0 for the profile), with an optional
/// parent whose counts add to this one's totals. Every change is announced on the event bus with
/// an InventoryMessage carrying the inventory, so an inventory is always held by a shared pointer.
class InventoryManager : public IGameEventReceiver, public std::enable_shared_from_this<InventoryManager> {
 public:
  using Handle = std::shared_ptr<InventoryManager>;

  /// `owner` is kept for the owner and never dereferenced.
  InventoryManager(const void* owner, Handle parent);
  ~InventoryManager() override;

  void handleEvent(const Message& message) override {}
  virtual void registerForMessages() {}
  /// Leaves every message type of the event bus.
  virtual void unregister();

  /// Stores the count, cut at the item's cap; announces a change with 222, and a cut with 223
  /// (count 0) after it. False when the count was cut; true, with no message, when unchanged.
  virtual bool setCount(int32_t item, uint64_t count);
  /// setCount with the count moved by `delta`; a decrease past 0 leaves 0.
  virtual void addCount(int32_t item, int64_t delta);
  /// This inventory's own count.
  virtual uint64_t getCount(int32_t item) const;
  /// The own count plus the parent's total.
  virtual uint64_t getTotalCount(int32_t item) const;
  virtual bool hasCount(int32_t item, uint64_t count) const;
  /// Takes `count` from the own count first and the rest from the parent (with reason 0); false,
  /// changing nothing, when the total is short.
  virtual bool consume(int32_t item, uint64_t count, int reason);
  /// Reports gold spent, with its reason, to the analytics.
  virtual void onConsumed(int32_t item, uint64_t count, int reason);

  /// A new autoreleased record of type 31 holding the body.
  DataChunk* toDataChunk() const;
  /// Reads a record of type 31; any other record changes nothing.
  void fromDataChunk(DataChunk* record);
  /// The entry count, then (int32 item, int64 count) per entry in ascending item order.
  void writeBody(DataChunkOutputStream& stream) const;
  /// Replaces every count with the ones read, without messages or caps; a read that fails
  /// midway keeps the entries read before it.
  void readBody(DataChunkInputStream& stream);

  const Handle& getParent() const { return m_parent; }
  const void* getOwner() const { return m_owner; }
  const std::map<int32_t, uint64_t>& getCounts() const { return m_counts; }

  /// The item's cap, or 0 when it has none.
  static uint64_t getCap(int32_t item);

 private:
  Handle m_parent;
  std::map<int32_t, uint64_t> m_counts;
  const void* m_owner;
};

}  // namespace vorrak

#endif
