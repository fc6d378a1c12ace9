/*
 * Implements an owning byte buffer and a running CRC-32 over zlib. An empty array holds a null
 * pointer and length 0, and the factories, copies and moves keep it so.
 */
#include "core/ByteArray.h"

#include <zlib.h>

#include <cstring>
#include <utility>

namespace vorrak {

void CRC32::update(const void* data, size_t length) {
  // An empty array passes a null pointer, for which zlib returns its initial value and would
  // discard the checksum so far.
  if (length == 0) return;
  // zlib complements on the way in and out, so its running value is our accumulator's complement.
  m_accumulator = ~static_cast<uint32_t>(crc32_z(~m_accumulator, static_cast<const Bytef*>(data), length));
}

ByteArray::ByteArray(const ByteArray& other) {
  if (other.m_length == 0) return;
  m_data = new unsigned char[other.m_length];
  std::memcpy(m_data, other.m_data, other.m_length);
  m_length = other.m_length;
}

ByteArray::ByteArray(ByteArray&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_length(std::exchange(other.m_length, 0)) {}

ByteArray& ByteArray::operator=(const ByteArray& other) {
  // The copy is complete before the old bytes are freed, so a failed allocation leaves this array
  // unchanged.
  if (this != &other) *this = ByteArray(other);
  return *this;
}

ByteArray& ByteArray::operator=(ByteArray&& other) noexcept {
  if (this != &other) {
    delete[] m_data;
    m_data = std::exchange(other.m_data, nullptr);
    m_length = std::exchange(other.m_length, 0);
  }
  return *this;
}

ByteArray::~ByteArray() { delete[] m_data; }

ByteArray ByteArray::fromString(const std::string& text) {
  ByteArray bytes;
  if (!text.empty()) {
    bytes.m_data = new unsigned char[text.size()];
    std::memcpy(bytes.m_data, text.data(), text.size());
    bytes.m_length = text.size();
  }
  return bytes;
}

ByteArray ByteArray::adopt(unsigned char* data, uint64_t length) {
  ByteArray bytes;
  if (data && length > 0) {
    bytes.m_data = data;
    bytes.m_length = length;
  } else {
    // Ownership passes even when nothing is kept: a buffer of length 0 is freed here, and the
    // caller must not free it again.
    delete[] data;
  }
  return bytes;
}

void ByteArray::clear() {
  delete[] m_data;
  m_data = nullptr;
  m_length = 0;
}

CRC32 ByteArray::crc32() const {
  CRC32 checksum;
  checksum.update(m_data, m_length);
  return checksum;
}

}  // namespace vorrak
