#ifndef VORRAK_TESTS_DATA_LEVELDATABASETESTSUPPORT_H
#define VORRAK_TESTS_DATA_LEVELDATABASETESTSUPPORT_H

#include <string>
#include <vector>

#include "data/LevelDatabase.h"
#include "data/LevelStream.h"

namespace vorrak {
namespace test {

/// Loads bytes into fresh stores; failure is the loader's log line ("" when sound).
struct LoadedDatabase {
  LevelStores stores;
  NameTableSet names;
  std::string failure;

  void load(const std::vector<uint8_t>& bytes, float scale = 2.0f) {
    failure = loadLevelDatabase(bytes.data(), bytes.size(), stores, names, scale);
  }
};

/// A level record of the given size with one "Tiles" layer of plain tiles.
inline LevelRecord plainLevel(const std::string& id, int32_t width, int32_t height) {
  LevelRecord level;
  level.levelId = id;
  level.width = width;
  level.height = height;
  LevelLayerRecord tiles;
  tiles.header.name = "Tiles";
  tiles.header.kind = 1;
  tiles.cells.assign(size_t(width) * size_t(height), 0);
  level.layers.push_back(std::move(tiles));
  return level;
}

/// The bytes of one section of a content.
inline std::vector<uint8_t> sectionBytes(const LevelDatabaseContent& content, LevelSection section) {
  return writeLevelDatabase(content, {section});
}

/// A visitor of a record's field lists that skips every field kind; a collector derives from it
/// and defines only the kinds it gathers (its own methods hide these).
struct SkippingFieldVisitor {
  template <class... A>
  void i32(A&&...) {}
  template <class... A>
  void flag(A&&...) {}
  template <class... A>
  void byteFlag(A&&...) {}
  template <class... A>
  void str(A&&...) {}
  template <class... A>
  void strList(A&&...) {}
  template <class... A>
  void formula(A&&...) {}
  template <class... A>
  void formulaMap(A&&...) {}
  template <class... A>
  void lowByte(A&&...) {}
  template <class... A>
  void f32(A&&...) {}
  template <class... A>
  void intList(A&&...) {}
  template <class... A>
  void intMap(A&&...) {}
  template <class... A>
  void intViaFloat(A&&...) {}
  template <class... A>
  void wide(A&&...) {}
  template <class... A>
  void colours(A&&...) {}
  template <class... A>
  void auras(A&&...) {}
  template <class... A>
  void abilities(A&&...) {}
  template <class... A>
  void family(A&&...) {}
  template <class... A>
  void list(A&&...) {}
  template <class... A>
  void record(A&&...) {}
  template <class... A>
  void effects(A&&...) {}
};

}  // namespace test
}  // namespace vorrak

#endif
