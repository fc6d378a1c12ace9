// One level-database file into fresh stores: every count, length and id is bounded.
#include <cstddef>
#include <cstdint>

#include "data/LevelDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorrak::LevelStores stores;
  vorrak::NameTableSet names;
  vorrak::loadLevelDatabase(data, size, stores, names, 2.0f);
  return 0;
}
