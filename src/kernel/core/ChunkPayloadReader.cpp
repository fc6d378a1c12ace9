/*
 * Reads item counts from a payload held in memory and rejects those that the remaining bytes
 * cannot hold.
 */
#include "core/ChunkPayloadReader.h"

#include <algorithm>

namespace vorrak {

ChunkPayloadReader::ChunkPayloadReader(const std::string& payload)
    : m_buffer(payload, std::ios_base::in), m_stream(DataChunkInputStream::create(&m_buffer)) {}

size_t ChunkPayloadReader::remaining() const {
  // in_avail may return -1 at the end, which would become a huge size_t.
  return static_cast<size_t>(std::max<std::streamsize>(const_cast<std::stringbuf&>(m_buffer).in_avail(), 0));
}

int32_t ChunkPayloadReader::readCount(size_t itemBytes, const char* what) {
  return checkCount(readInt(), itemBytes, what);
}

int32_t ChunkPayloadReader::readShortCount(size_t itemBytes, const char* what) {
  return checkCount(readShort(), itemBytes, what);
}

int32_t ChunkPayloadReader::checkCount(int32_t count, size_t itemBytes, const char* what) {
  if (failed()) return 0;
  const size_t left = remaining();
  // Dividing avoids the overflow of count * itemBytes, which must not be 0 bytes per item. With 10
  // bytes left and 4 per item, 2 passes and 3 fails.
  if (count < 0 || static_cast<size_t>(count) > left / itemBytes) {
    m_problem = std::string("a count of ") + std::to_string(count) + " " + what + " in " + std::to_string(left) +
                " bytes";
    return 0;
  }
  return count;
}

}  // namespace vorrak
