/*
 * Decodes and encodes big-endian level data. On the reading side each primitive goes through
 * take(), which checks the bounds and moves the position, so one sticky failure flag governs them
 * all and a caller can run a whole sequence of reads before checking failed(). The writing side
 * appends to one vector in layouts that mirror the readers: a string is a 32-bit byte length and
 * then its raw bytes, a list is a 32-bit count and then its strings.
 */
#include "data/LevelStream.h"

#include <cstring>

namespace vorrak {

// A null pointer gets size 0, so the first read fails the bounds check instead of dereferencing
// null.
LevelInputStream::LevelInputStream(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

const uint8_t* LevelInputStream::take(size_t bytes) {
  if (m_failed) return nullptr;
  // Comparing with remaining() avoids computing m_position + bytes, which could wrap for a huge
  // request. On failure the position stays where it was.
  if (bytes > remaining()) {
    fail("the data ends " + std::to_string(bytes - remaining()) + " bytes early");
    return nullptr;
  }
  const uint8_t* at = m_data + m_position;
  m_position += bytes;
  return at;
}

bool LevelInputStream::readTag(std::string& tag) {
  // One to three leftover bytes also count as the end; they stay unread and `tag` keeps its old
  // value.
  if (m_failed || remaining() < 4) return false;
  const uint8_t* at = take(4);
  tag.assign(reinterpret_cast<const char*>(at), 4);
  return true;
}

int32_t LevelInputStream::readInt() {
  const uint8_t* at = take(4);
  if (!at) return 0;
  // Each byte is widened before its shift, so a high first byte never reaches the sign bit of an
  // int. Bytes 00 00 01 02 give 258.
  const uint32_t value = (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
  return static_cast<int32_t>(value);
}

int16_t LevelInputStream::readShort() {
  const uint8_t* at = take(2);
  if (!at) return 0;
  // Bytes FF FE form 65534, which the signed cast turns into -2.
  return static_cast<int16_t>(static_cast<uint16_t>((at[0] << 8) | at[1]));
}

uint8_t LevelInputStream::readByte() {
  const uint8_t* at = take(1);
  return at ? *at : 0;
}

float LevelInputStream::readFloat() {
  const uint32_t bits = static_cast<uint32_t>(readInt());
  float value;
  // Copies the bit pattern rather than converting the number; a failed read leaves bits 0 and so
  // yields 0.0f.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string LevelInputStream::readString() {
  const int32_t length = readInt();
  if (length < 0) {
    fail("a text length of " + std::to_string(length));
    return {};
  }
  const uint8_t* at = take(static_cast<size_t>(length));
  return at ? std::string(reinterpret_cast<const char*>(at), static_cast<size_t>(length)) : std::string();
}

std::vector<std::string> LevelInputStream::readStringList() {
  // Even an empty string takes four bytes for its length, so 100 remaining bytes allow at most 25
  // strings. This bounds the reserve below when the count is corrupt.
  const int32_t count = readCount(4);
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(count));
  // When a string fails, its "" is still appended before the loop stops, so callers must check
  // failed() rather than the list's size.
  for (int32_t i = 0; i < count && !m_failed; ++i) texts.push_back(readString());
  return texts;
}

int32_t LevelInputStream::readCount(size_t minBytes) {
  const int32_t count = readInt();
  if (m_failed || count <= 0) return 0;
  // Dividing keeps count * minBytes from overflowing. A minBytes of 0 skips the check, and with it
  // a division by zero.
  if (minBytes > 0 && static_cast<size_t>(count) > remaining() / minBytes) {
    fail("a count of " + std::to_string(count) + " that the remaining " + std::to_string(remaining()) +
         " bytes cannot hold");
    return 0;
  }
  return count;
}

void LevelInputStream::fail(const std::string& reason) {
  if (!m_failed) m_failure = reason;
  m_failed = true;
}

// `tag` must point to at least four characters; no terminator is written.
void LevelOutputStream::writeTag(const char* tag) { m_data.insert(m_data.end(), tag, tag + 4); }

void LevelOutputStream::writeInt(int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)};
  m_data.insert(m_data.end(), bytes, bytes + 4);
}

void LevelOutputStream::writeShort(int16_t value) {
  const uint16_t bits = static_cast<uint16_t>(value);
  m_data.push_back(uint8_t(bits >> 8));
  m_data.push_back(uint8_t(bits));
}

void LevelOutputStream::writeByte(uint8_t value) { m_data.push_back(value); }

void LevelOutputStream::writeFloat(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  writeInt(static_cast<int32_t>(bits));
}

void LevelOutputStream::writeString(const std::string& text) {
  // The length counts bytes, not characters, and there is no terminator, so embedded zero bytes
  // survive a round trip.
  writeInt(static_cast<int32_t>(text.size()));
  m_data.insert(m_data.end(), text.begin(), text.end());
}

void LevelOutputStream::writeStringList(const std::vector<std::string>& texts) {
  writeInt(static_cast<int32_t>(texts.size()));
  for (const std::string& text : texts) writeString(text);
}

}  // namespace vorrak
