// The encounter and event tables read into generated map data as the world map loads them:
// the input is the encounter table, then (after the first 0 byte, up to the next) the event
// table; text tables hold no 0 bytes. The rows'
// ids, groups and keys must hold together, and their group progress must store and restore.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/GxAutoreleasePool.h"
#include "core/ChunkPayloadReader.h"
#include "core/DataChunk.h"
#include "data/PlayerProfile.h"
#include "worldmap/GeneratedMapDataCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vorrak::GeneratedMapData;
  using vorrak::GeneratedMapDataCache;
  size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  size_t end = std::min(split + 1, size);
  while (end < size && data[end] != 0) ++end;
  const char* text = reinterpret_cast<const char*>(data);
  const std::string encounters(text, split);
  const std::string events = split < size ? std::string(text + split + 1, end - split - 1) : std::string();
  GeneratedMapDataCache::clear();
  GeneratedMapDataCache::readTable(encounters, GeneratedMapData::kKindEncounter, GeneratedMapData::kEncounterTable);
  GeneratedMapDataCache::readTable(events, GeneratedMapData::kKindEvent, GeneratedMapData::kEventTable);

  int expected[3] = {0, 1, 1};
  for (const GeneratedMapData::Handle& row : GeneratedMapDataCache::getAll()) {
    if (row->getKind() < 1 || row->getKind() > 2 || row->getId() != expected[row->getKind()]++) __builtin_trap();
    if (row->getTerrain() < 0 || row->getTerrain() > 12) __builtin_trap();
    for (const std::string& key : row->getCharacterIds()) {
      for (char c : key) {
        if (c >= 'A' && c <= 'Z') __builtin_trap();
      }
      if (key.empty()) __builtin_trap();
    }
    const auto& group = row->getGroup();
    if (group && (group->getKind() != row->getKind() || group->getIds().empty())) __builtin_trap();
  }
  for (const auto& group : GeneratedMapDataCache::getGroups()) {
    GeneratedMapDataCache::restoreGroups({{static_cast<int16_t>(group->getKind()), group->getName(), 99}});
    const int offered = static_cast<int>(GeneratedMapDataCache::findAll([&group](const GeneratedMapData::Handle& row) {
                                           return row->getGroup() == group;
                                         }).size());
    if (offered != 1) __builtin_trap();
  }

  // The progress block stores and restores every group.
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(vorrak::kPlayerProfileChunk, 0);
  GeneratedMapData::saveState(*chunk->getOutputStream());
  const auto before = GeneratedMapDataCache::storeGroups();
  vorrak::ChunkPayloadReader reader(chunk->getPayload());
  if (before.size() <= 0xFFFF && !GeneratedMapData::loadState(reader)) __builtin_trap();
  const auto after = GeneratedMapDataCache::storeGroups();
  if (before.size() != after.size()) __builtin_trap();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
