#ifndef ZQUTIL_GXDATA_H
#define ZQUTIL_GXDATA_H

#include <cstdint>

#include "base/GxObject.h"

namespace zqutil {

/// A reference-counted run of bytes: HTTP answers, cloud snapshot contents.
class GxData : public gx::GxObject {
 public:
  /// A new autoreleased object. With `copy` the bytes are copied; otherwise the object takes
  /// over `bytes`, which must come from new[]. Length 0 holds no bytes.
  static GxData* create(uint64_t length, unsigned char* bytes, bool copy);

  ~GxData() override;

  uint64_t getLength() const { return m_length; }
  /// Null when empty.
  unsigned char* getBytes() const { return m_bytes; }

 private:
  GxData() = default;

  uint64_t m_length = 0;
  unsigned char* m_bytes = nullptr;
};

}  // namespace zqutil

#endif
