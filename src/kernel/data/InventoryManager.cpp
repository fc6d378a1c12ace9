/*
 * Holds the item counts of one inventory, chained to an optional parent that covers what the
 * inventory itself lacks. Changes made through addCount and consume end in setCount, which applies
 * the cap, stores the count and then announces it on the event bus. Loading writes the map
 * directly and so bypasses both caps and messages.
 */
#include "data/InventoryManager.h"

#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryMessage.h"
#include "services/GameAnalytics.h"

namespace vorrak {

namespace {

const std::map<int32_t, uint64_t>& itemCaps() {
  static const std::map<int32_t, uint64_t> caps{{kItemHealthPotion, 5}, {kItemManaPotion, 5}};
  return caps;
}

// Unsigned negation gives the size of the decrease even for the lowest int64 value, which has no
// positive counterpart. From a count of 3, a delta of -2 gives 1 and -5 gives 0.
uint64_t movedCount(uint64_t count, int64_t delta) {
  if (delta >= 0) return count + static_cast<uint64_t>(delta);
  const uint64_t decrease = 0 - static_cast<uint64_t>(delta);
  return decrease >= count ? 0 : count - decrease;
}

}  // namespace

// A virtual call in a constructor runs this class's version, so a subclass that overrides
// registerForMessages must call it itself once constructed.
InventoryManager::InventoryManager(const void* owner, Handle parent) : m_parent(std::move(parent)), m_owner(owner) {
  registerForMessages();
}

InventoryManager::~InventoryManager() { unregister(); }

void InventoryManager::unregister() { GameEventDispatcher::getInstance()->removeReceiver(this); }

uint64_t InventoryManager::getCap(int32_t item) {
  const auto found = itemCaps().find(item);
  return found == itemCaps().end() ? 0 : found->second;
}

// Asking for 7 health potions stores 5, sends 222 with 5, then 223, and returns false. The count
// is stored before the first dispatch, so receivers that query the inventory see the new value.
bool InventoryManager::setCount(int32_t item, uint64_t count) {
  if (count == InventoryManager::getCount(item)) return true;
  const uint64_t cap = getCap(item);
  const bool capped = cap > 0 && count > cap;
  if (capped) count = cap;
  m_counts[item] = count;
  // Also keeps the inventory alive until both messages are out, should a receiver drop the last
  // other reference.
  const Handle self = weak_from_this().lock();
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  const InventoryMessage changed(kMsgInventoryChanged, self, item, count);
  bus->dispatch(&changed);
  if (!capped) return true;
  const InventoryMessage cut(kMsgInventoryCapped, self, item, 0);
  bus->dispatch(&cut);
  return false;
}

void InventoryManager::addCount(int32_t item, int64_t delta) { setCount(item, movedCount(getCount(item), delta)); }

uint64_t InventoryManager::getCount(int32_t item) const {
  const auto found = m_counts.find(item);
  return found == m_counts.end() ? 0 : found->second;
}

uint64_t InventoryManager::getTotalCount(int32_t item) const {
  return getCount(item) + (m_parent ? m_parent->getTotalCount(item) : 0);
}

bool InventoryManager::hasCount(int32_t item, uint64_t count) const { return getTotalCount(item) >= count; }

// With 3 owned, 4 in the parent and 5 wanted, the parent gives 2, the own count becomes 0 and
// onConsumed gets the full 5.
bool InventoryManager::consume(int32_t item, uint64_t count, int reason) {
  if (!hasCount(item, count)) return false;
  const uint64_t own = getCount(item);
  uint64_t remaining = 0;
  if (own >= count) {
    // Stored only after the parent has paid, so a refusal by the parent leaves the own count
    // untouched.
    remaining = own - count;
  } else if (!m_parent || !m_parent->consume(item, count - own, 0)) {
    return false;
  }
  setCount(item, remaining);
  onConsumed(item, count, reason);
  return true;
}

void InventoryManager::onConsumed(int32_t item, uint64_t count, int reason) {
  GameAnalytics::logItemSpent(item, reason, static_cast<int64_t>(count));
}

DataChunk* InventoryManager::toDataChunk() const {
  DataChunk* record = DataChunk::create(kInventoryChunk, 0);
  writeBody(*record->getOutputStream());
  return record;
}

void InventoryManager::fromDataChunk(DataChunk* record) {
  if (record && record->getType() == kInventoryChunk) readBody(*record->getInputStream());
}

void InventoryManager::writeBody(DataChunkOutputStream& stream) const {
  stream.writeInt(static_cast<int32_t>(m_counts.size()));
  for (const auto& [item, count] : m_counts) {
    stream.writeInt(item);
    stream.writeLong(static_cast<int64_t>(count));
  }
}

// A count above the int64 range was written as a negative number and is restored by the cast back.
// If an item occurs twice, the later entry wins.
void InventoryManager::readBody(DataChunkInputStream& stream) {
  m_counts.clear();
  const int32_t entries = stream.readInt();
  for (int32_t i = 0; i < entries; ++i) {
    const int32_t item = stream.readInt();
    const uint64_t count = static_cast<uint64_t>(stream.readLong());
    if (stream.hasFailed()) break;
    m_counts[item] = count;
  }
}

}  // namespace vorrak
