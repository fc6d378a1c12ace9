/*
 * Turns typed values into big-endian bytes on a borrowed stream buffer and back. The writers end
 * in put and the readers in take or takeRun; floats travel as ints, strings as length-prefixed
 * runs. No type tags are stored, so values must be read in the order and with the types they were
 * written. The first failed read sets m_failed, which is never cleared, so a caller can read
 * several values and check hasFailed once at the end.
 */
#include "core/DataChunkStreams.h"

#include <cstring>

#include "core/DataChunkBytes.h"

namespace vorrak {

namespace {

void toBig(unsigned char* out, uint64_t value, int width) {
  // Fills from the last byte back: 0x0102 at width 2 puts 02 in out[1], then 01 in out[0].
  for (int i = width - 1; i >= 0; --i, value >>= 8) out[i] = static_cast<unsigned char>(value);
}

}  // namespace

DataChunkOutputStream* DataChunkOutputStream::create(std::streambuf* sink) {
  return sink ? gx::gxAutorelease(new DataChunkOutputStream(sink)) : nullptr;
}

void DataChunkOutputStream::put(const unsigned char* bytes, size_t length) {
  if (length > 0) m_sink->sputn(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
}

void DataChunkOutputStream::writeShort(int16_t value) {
  unsigned char bytes[2];
  toBig(bytes, static_cast<uint16_t>(value), 2);
  put(bytes, 2);
}

void DataChunkOutputStream::writeInt(int32_t value) {
  unsigned char bytes[4];
  toBig(bytes, static_cast<uint32_t>(value), 4);
  put(bytes, 4);
}

void DataChunkOutputStream::writeLong(int64_t value) {
  unsigned char bytes[8];
  toBig(bytes, static_cast<uint64_t>(value), 8);
  put(bytes, 8);
}

void DataChunkOutputStream::writeFloat(float value) {
  uint32_t bits;
  // Copies the bit pattern instead of converting the number: 1.0f goes out as 3F 80 00 00.
  std::memcpy(&bits, &value, sizeof(bits));
  writeInt(static_cast<int32_t>(bits));
}

void DataChunkOutputStream::writeString(const std::string& text) {
  writeBytes(static_cast<int32_t>(text.size()), text.data());
}

void DataChunkOutputStream::writeBytes(int32_t length, const void* bytes) {
  if (length < 0 || (!bytes && length > 0)) length = 0;
  // A refused length is still written, as 0, so the reader stays aligned with the values that
  // follow.
  writeInt(length);
  put(static_cast<const unsigned char*>(bytes), static_cast<size_t>(length));
}

DataChunkInputStream* DataChunkInputStream::create(std::streambuf* source) {
  return source ? gx::gxAutorelease(new DataChunkInputStream(source)) : nullptr;
}

bool DataChunkInputStream::take(unsigned char* bytes, size_t length) {
  if (!m_failed && m_source->sgetn(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(length)) ==
                       static_cast<std::streamsize>(length)) {
    return true;
  }
  m_failed = true;
  // The fixed-width readers ignore the result and decode these bytes, so zeroing them is what
  // makes a failed read give 0.
  std::memset(bytes, 0, length);
  return false;
}

bool DataChunkInputStream::takeRun(std::string& bytes) {
  const int32_t length = readInt();
  // A failed readInt also returns 0, which would otherwise pass for an empty run.
  if (m_failed) return false;
  if (length < 0 || !chunkbytes::readExactly(m_source, bytes, static_cast<uint64_t>(length))) {
    m_failed = true;
    bytes.clear();
    return false;
  }
  return true;
}

int16_t DataChunkInputStream::readShort() {
  unsigned char bytes[2];
  take(bytes, 2);
  return static_cast<int16_t>(chunkbytes::readBig(bytes, 2));
}

int32_t DataChunkInputStream::readInt() {
  unsigned char bytes[4];
  take(bytes, 4);
  return static_cast<int32_t>(chunkbytes::readBig(bytes, 4));
}

int64_t DataChunkInputStream::readLong() {
  unsigned char bytes[8];
  take(bytes, 8);
  return static_cast<int64_t>(chunkbytes::readBig(bytes, 8));
}

float DataChunkInputStream::readFloat() {
  const uint32_t bits = static_cast<uint32_t>(readInt());
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

std::string DataChunkInputStream::readString() {
  std::string bytes;
  if (!takeRun(bytes)) return std::string();
  // Built from c_str(), so a stored run of "ab", a zero byte and "cd" gives "ab".
  return std::string(bytes.c_str());
}

unsigned char* DataChunkInputStream::readBytes(int32_t* length) {
  if (length) *length = 0;
  std::string bytes;
  if (!takeRun(bytes)) return nullptr;
  unsigned char* copy = new unsigned char[bytes.size() ? bytes.size() : 1];
  std::memcpy(copy, bytes.data(), bytes.size());
  if (length) *length = static_cast<int32_t>(bytes.size());
  return copy;
}

}  // namespace vorrak
