#ifndef VORRAK_CORE_FLAGBITSET_H
#define VORRAK_CORE_FLAGBITSET_H

#include <cstdint>
#include <vector>

#include "framework/core/GxDataStream.h"

namespace vorrak {

/// Up to 8,192 numbered flags packed into bytes: flag n is bit n % 8 (least significant
/// first) of byte n / 8. Flags past the stored bytes read as false.
class FlagBitSet {
 public:
  static constexpr unsigned int kMaxFlags = 8192;

  /// Grows the bytes as needed; flags of 8,192 or more (negative ones too) are ignored.
  void set(int flag, bool value);
  bool test(int flag) const;

  /// Writes the stored bytes as one byte run (32-bit count, then the bytes); false without a stream.
  bool write(zqutil::GxDataOutputStream* stream) const;
  /// Replaces the set with the byte run read; a failed read leaves it unchanged. False
  /// without a stream.
  bool read(zqutil::GxDataInputStream* stream);

  const std::vector<uint8_t>& getBytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

}  // namespace vorrak

#endif
