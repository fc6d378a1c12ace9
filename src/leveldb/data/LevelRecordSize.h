/*
 * Measures a record layout by running its field description against a visitor that adds sizes
 * instead of reading or writing. minimumRecordSize builds a default element, passes it with a new
 * visitor to visit, and returns the total. Field values are ignored, so only the sequence of calls
 * made by visit decides the result.
 */
#ifndef VORRAK_DATA_LEVELRECORDSIZE_H
#define VORRAK_DATA_LEVELRECORDSIZE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/LevelRecordFields.h"

namespace vorrak {

/// Counts the fewest bytes a record can take (empty texts and lists), so that a count can be
/// checked against the bytes that remain before anything is allocated.
class RecordSizeVisitor {
 public:
  // Running total, shared with nested records and never reset, so each measurement needs a new
  // visitor.
  size_t bytes = 0;

  template <class T, class Range>
  void i32(const char*, const T&, const Range&) { bytes += 4; }
  void wide(const char*, int64_t, FieldRange) { bytes += 4; }
  void flag(const char*, bool, FlagRule) { bytes += 4; }
  void byteFlag(const char*, bool) { bytes += 1; }
  // Counts four bytes although the value fits in one, unlike byteFlag.
  void lowByte(const char*, uint8_t) { bytes += 4; }
  void f32(const char*, float, FieldRange) { bytes += 4; }
  void intViaFloat(const char*, int32_t, FieldRange) { bytes += 4; }
  void i16(const char*, int16_t, FieldRange) { bytes += 2; }
  void str(const char*, const std::string&) { bytes += 4; }
  void strList(const char*, const std::vector<std::string>&) { bytes += 4; }
  void lowerStrList(const char*, const std::vector<std::string>&) { bytes += 4; }
  void lastString(const char*, const std::string&) { bytes += 4; }
  void formula(const char*, const AbilityFormula&, FieldRange) { bytes += 4; }
  void ignoredInt(const char*) { bytes += 4; }
  void ignoredShort(const char*) { bytes += 2; }
  void tag(const char*, const std::string&) { bytes += 4; }
  // Fixed size with no count in front: 8 colours of 4 parts, 4 bytes each, give 128 bytes.
  void colours(const char*, const std::array<std::array<uint8_t, 4>, 8>&) { bytes += 32 * 4; }
  template <class Range>
  void intList(const char*, const std::vector<int32_t>&, const Range&) { bytes += 4; }
  template <class M>
  void formulaMap(const char*, const M&, const EnumNames&, FieldRange (*)(int32_t)) { bytes += 4; }
  template <class M>
  void intMap(const char*, const M&, const EnumNames&, FieldRange) { bytes += 4; }
  template <class M>
  void relationMap(const char*, const M&) { bytes += 4; }
  // The element callback is not run, since an empty list holds only its four bytes.
  template <class T, class F>
  void list(const char*, const std::vector<T>&, F) { bytes += 4; }
  template <class T, class F>
  void list(const char*, const std::vector<T>&, FieldRange, F) { bytes += 4; }
  // Adds nothing itself; visit reports the nested fields to this same visitor, so an i32 and an
  // i16 inside add 6.
  template <class T, class F>
  void record(const char*, T& record, F visit) { visit(*this, record); }
  // Adds nothing, as a grid may have no cells.
  template <class T, class F>
  void grid(const char*, const std::vector<T>&, int32_t, int32_t, F) {}
  void effects(const char*, const EffectList&) { bytes += 4; }
  template <class T>
  void family(const char*, const T&) { bytes += 4; }
  template <class T>
  void abilities(const char*, const T&) { bytes += 4; }
  template <class T>
  void auras(const char*, const T&) { bytes += 4; }
  template <class T>
  void unitRef(const char*, const T&) { bytes += 4; }
};

/// The fewest bytes of one element that visit describes.
template <class T, class F>
size_t minimumRecordSize(F visit) {
  // T must be default constructible. If visit branches on a field, the default value picks the
  // branch that is measured, so that branch must be the smallest.
  T probe{};
  RecordSizeVisitor sizes;
  visit(sizes, probe);
  // Zero if visit reports only grids or nothing, so check before dividing by it.
  return sizes.bytes;
}

}  // namespace vorrak

#endif
