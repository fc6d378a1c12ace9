#ifndef ZQUTIL_GXDATASTREAM_H
#define ZQUTIL_GXDATASTREAM_H

#include <cstdint>
#include <string>

#include "base/GxObject.h"

namespace zqutil {

/// Typed values read back from a saved record. The byte layout belongs to the implementation;
/// the save chunks (vorrak::DataChunkInputStream) define the one every save file uses.
class GxDataInputStream : public gx::GxObject {
 public:
  ~GxDataInputStream() override = default;

  virtual int16_t readShort() = 0;
  virtual int32_t readInt() = 0;
  virtual int64_t readLong() = 0;
  virtual float readFloat() = 0;
  virtual std::string readString() = 0;
  /// A new[] array the caller frees with delete[]; its size goes to `length` when given.
  virtual unsigned char* readBytes(int32_t* length = nullptr) = 0;
};

/// Typed values written into a saved record; the counterpart of GxDataInputStream.
class GxDataOutputStream : public gx::GxObject {
 public:
  ~GxDataOutputStream() override = default;

  virtual void writeShort(int16_t value) = 0;
  virtual void writeInt(int32_t value) = 0;
  virtual void writeLong(int64_t value) = 0;
  virtual void writeFloat(float value) = 0;
  virtual void writeString(const std::string& text) = 0;
  virtual void writeBytes(int32_t length, const void* bytes) = 0;
};

}  // namespace zqutil

#endif
