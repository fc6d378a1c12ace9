// The battle's mission list as a restored battle reads it. A damaged list adds no mission; a
// list read whole is saved again as the same records (the first of a repeated id kept).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/GxAutoreleasePool.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "quests/ScriptMission.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string payload(reinterpret_cast<const char*>(data), size);
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(vorrak::kMissionsChunk, 0);
  chunk->setPayload(payload);
  vorrak::MissionManager* missions = vorrak::MissionManager::getInstance();
  const bool loaded = missions->load(chunk);
  if (!loaded && !missions->getMissions().empty()) __builtin_trap();
  if (loaded) {
    const std::string saved = missions->save()->getPayload();
    vorrak::MissionManager::purge();
    vorrak::MissionManager* again = vorrak::MissionManager::getInstance();
    vorrak::DataChunk* copy = vorrak::DataChunk::create(vorrak::kMissionsChunk, 0);
    copy->setPayload(saved);
    if (!again->load(copy) || again->save()->getPayload() != saved) __builtin_trap();
  }
  vorrak::MissionManager::purge();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
