/*
 * Turns set requests from the event bus into stored booleans and announces each real change back
 * on the bus. A request passes from handleEvent to setKey, while load writes the map directly, so
 * restoring keys announces nothing.
 */
#include "core/GlobalKeyManager.h"

#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"

namespace vorrak {

namespace {

constexpr uint16_t kGlobalKeyManagerVersion = 0;

}  // namespace

GlobalKeyManager::GlobalKeyManager() { registerForMessages(); }

GlobalKeyManager::~GlobalKeyManager() { unregisterFromMessages(); }

void GlobalKeyManager::registerForMessages() {
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgSetGlobalKey, 0);
}

void GlobalKeyManager::unregisterFromMessages() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void GlobalKeyManager::handleEvent(const Message& message) {
  if (const auto* request = messageAs(message, kMsgSetGlobalKey)) setKey(request->getValue1(), request->getValue2());
}

void GlobalKeyManager::setKey(const std::string& key, bool value) {
  // Indexing inserts false for a new key, so setting an absent key to false stores it, and save
  // writes it, without any dispatch.
  bool& stored = m_keys[key];
  if (stored == value) return;
  // Stored before the dispatch, so a receiver that calls getKey already sees the new value.
  stored = value;
  const CustomValuesMessage<std::string, bool> changed(kMsgGlobalKeyChanged, key, value);
  GameEventDispatcher::getInstance()->dispatch(&changed);
}

bool GlobalKeyManager::getKey(const std::string& key) { return m_keys[key]; }

DataChunk* GlobalKeyManager::save() const {
  DataChunk* chunk = DataChunk::create(kGlobalKeysChunk, kGlobalKeyManagerVersion);
  DataChunkOutputStream* out = chunk->getOutputStream();
  // load reads in this same order: the count, then a string and a short per key.
  out->writeInt(static_cast<int32_t>(m_keys.size()));
  for (const auto& [key, value] : m_keys) {
    out->writeString(key);
    out->writeShort(value ? 1 : 0);
  }
  return chunk;
}

void GlobalKeyManager::load(DataChunk* chunk) {
  if (!chunk) return;
  DataChunkInputStream* in = chunk->getInputStream();
  const int32_t count = in->readInt();
  // A damaged count stops at the end of the payload.
  for (int32_t i = 0; i < count && !in->hasFailed(); ++i) {
    std::string key = in->readString();
    const bool value = in->readShort() != 0;
    // Checked again after both reads, so a pair cut off halfway is not stored.
    if (!in->hasFailed()) m_keys[std::move(key)] = value;
  }
}

}  // namespace vorrak
