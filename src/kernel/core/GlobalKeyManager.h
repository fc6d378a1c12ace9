#ifndef VORRAK_CORE_GLOBALKEYMANAGER_H
#define VORRAK_CORE_GLOBALKEYMANAGER_H

#include <map>
#include <string>

#include "core/IGameEventReceiver.h"

namespace vorrak {

class DataChunk;

/// A battle's named boolean keys, set by quest results and by scripts through message 228;
/// a change is dispatched at once as message 229 (CustomValuesMessage of key and value).
class GlobalKeyManager : public IGameEventReceiver {
 public:
  /// Registers for message 228.
  GlobalKeyManager();
  /// Unregisters from the bus.
  ~GlobalKeyManager() override;

  /// Message 228 sets a key; other messages are ignored.
  void handleEvent(const Message& message) override;
  virtual void registerForMessages();
  virtual void unregisterFromMessages();

  /// Stores the value; dispatches 229 only when it differs from the stored one (a key not
  /// yet stored counts as false).
  void setKey(const std::string& key, bool value);
  /// The stored value; a key not yet stored is stored as false, and saved from then on.
  bool getKey(const std::string& key);

  /// A new autoreleased chunk (type 25, version 0): the key count, then each key and value.
  DataChunk* save() const;
  /// Stores the saved keys over the present ones; keys not in the chunk stay. Null is ignored.
  void load(DataChunk* chunk);

 private:
  std::map<std::string, bool> m_keys;
};

}  // namespace vorrak

#endif
