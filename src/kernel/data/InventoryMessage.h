#ifndef VORRAK_DATA_INVENTORYMESSAGE_H
#define VORRAK_DATA_INVENTORYMESSAGE_H

#include <cstdint>
#include <memory>

#include "core/Message.h"

namespace vorrak {

class InventoryManager;

/// A change of an inventory's count of one item: gained in a battle (221), changed (222) or
/// cut at its cap (223).
class InventoryMessage : public Message {
 public:
  InventoryMessage(int type, std::shared_ptr<InventoryManager> owner, int32_t item, uint64_t count)
      : InventoryMessage(type, std::move(owner), nullptr, item, count) {}
  /// `source` is the object that caused the change; not owned, may be null.
  InventoryMessage(int type, std::shared_ptr<InventoryManager> owner, const void* source, int32_t item, uint64_t count)
      : Message(type), m_owner(std::move(owner)), m_source(source), m_item(item), m_count(count) {}

  const std::shared_ptr<InventoryManager>& getOwner() const { return m_owner; }
  const void* getSource() const { return m_source; }
  int32_t getItem() const { return m_item; }
  uint64_t getCount() const { return m_count; }

 private:
  std::shared_ptr<InventoryManager> m_owner;
  const void* m_source;
  int32_t m_item;
  uint64_t m_count;
};

}  // namespace vorrak

#endif
