#ifndef VORRAK_CORE_CHUNKPAYLOADREADER_H
#define VORRAK_CORE_CHUNKPAYLOADREADER_H

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/DataChunkStreams.h"

namespace vorrak {

/// Reads a chunk's payload and knows how much of it remains, so that no count read from it can
/// claim more items than the bytes left could hold.
class ChunkPayloadReader {
 public:
  explicit ChunkPayloadReader(const std::string& payload);

  int32_t readInt() { return m_stream->readInt(); }
  int16_t readShort() { return m_stream->readShort(); }
  int64_t readLong() { return m_stream->readLong(); }
  float readFloat() { return m_stream->readFloat(); }
  std::string readString() { return m_stream->readString(); }
  /// The underlying stream, for readers of nested records.
  DataChunkInputStream& stream() { return *m_stream; }

  /// A count of items of at least `itemBytes` each; 0, failing the read, when it is negative or
  /// the rest of the payload cannot hold that many.
  int32_t readCount(size_t itemBytes, const char* what);
  /// The same for a count stored in 16 bits.
  int32_t readShortCount(size_t itemBytes, const char* what);
  size_t remaining() const;

  bool failed() const { return !m_problem.empty() || m_stream->hasFailed(); }
  std::string describeProblem() const { return m_problem.empty() ? "the record ends early" : m_problem; }

 private:
  int32_t checkCount(int32_t count, size_t itemBytes, const char* what);

  std::stringbuf m_buffer;
  DataChunkInputStream* m_stream;  ///< autoreleased
  std::string m_problem;
};

}  // namespace vorrak

#endif
