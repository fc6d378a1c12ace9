// The world events' saved record (type 32) read by the world-event handler, and the same bytes
// read as the generated maps' group block. A record that reads must save, read and save again
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/GxAutoreleasePool.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/PlayerProfile.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/WorldEventHandler.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string payload(reinterpret_cast<const char*>(data), size);
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(vorrak::kWorldEventsChunk, 0);
  chunk->setPayload(payload);
  vorrak::WorldEventHandler handler(nullptr);
  if (handler.fromDataChunk(chunk)) {
    const std::string saved = handler.toDataChunk()->getPayload();
    if (saved.size() > payload.size()) __builtin_trap();
    vorrak::WorldEventHandler again(nullptr);
    if (!again.fromDataChunk(handler.toDataChunk()) || again.toDataChunk()->getPayload() != saved) __builtin_trap();
  }

  vorrak::GeneratedMapDataCache::clear();
  vorrak::ChunkPayloadReader reader(payload);
  if (vorrak::GeneratedMapData::loadState(reader)) {
    // Each stored group takes at least eight bytes; a name seen twice is one group.
    if (vorrak::GeneratedMapDataCache::getGroups().size() * 8 > payload.size()) __builtin_trap();
  } else if (!vorrak::GeneratedMapDataCache::getGroups().empty()) {
    __builtin_trap();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
