#ifndef VORRAK_CORE_DATACHUNKSTREAMS_H
#define VORRAK_CORE_DATACHUNKSTREAMS_H

#include <streambuf>

#include "framework/core/GxDataStream.h"

namespace vorrak {

/// Writes typed values big-endian: short 2 bytes, int and float 4, long 8; a string or byte
/// run as its 32-bit length and then its bytes, without terminator.
class DataChunkOutputStream : public zqutil::GxDataOutputStream {
 public:
  /// A new autoreleased stream appending to the sink (not owned; a chunk's payload, or the
  /// rdbuf() of any output stream); null without a sink.
  static DataChunkOutputStream* create(std::streambuf* sink);

  /// The low 16 bits of the value.
  void writeShort(int16_t value) override;
  void writeInt(int32_t value) override;
  void writeLong(int64_t value) override;
  /// The IEEE-754 bits, as writeInt writes them.
  void writeFloat(float value) override;
  void writeString(const std::string& text) override;
  /// A negative length or missing bytes write an empty run.
  void writeBytes(int32_t length, const void* bytes) override;

 private:
  explicit DataChunkOutputStream(std::streambuf* sink) : m_sink(sink) {}
  void put(const unsigned char* bytes, size_t length);

  std::streambuf* m_sink;
};

/// Reads what DataChunkOutputStream wrote. A read past the end of the source, or a negative
/// length, fails the stream: that read and every later one gives 0, "" or null.
class DataChunkInputStream : public zqutil::GxDataInputStream {
 public:
  /// A new autoreleased stream reading from the source's read position (not owned; a chunk's
  /// payload, or the rdbuf() of any input stream); null without a source.
  static DataChunkInputStream* create(std::streambuf* source);

  /// Sign-extended.
  int16_t readShort() override;
  int32_t readInt() override;
  int64_t readLong() override;
  float readFloat() override;
  /// The text ends at its first zero byte; the rest of the stored bytes is dropped.
  std::string readString() override;
  /// A new[] array (non-null also for length 0) the caller frees with delete[]; null when the
  /// read fails. The stored length goes to `length` when given (0 on failure).
  unsigned char* readBytes(int32_t* length = nullptr) override;

  /// True once a read ran past the end of the source or met a negative length.
  bool hasFailed() const { return m_failed; }

 private:
  explicit DataChunkInputStream(std::streambuf* source) : m_source(source) {}
  bool take(unsigned char* bytes, size_t length);
  bool takeRun(std::string& bytes);

  std::streambuf* m_source;
  bool m_failed = false;
};

}  // namespace vorrak

#endif
