/*
 * Packs flags into a byte vector that grows when a write reaches past its end, and moves that
 * vector whole to and from a data stream.
 */
#include "core/FlagBitSet.h"

namespace vorrak {

void FlagBitSet::set(int flag, bool value) {
  // The cast turns a negative flag into a huge number, so one comparison refuses both ends of the
  // range.
  const unsigned int n = static_cast<unsigned int>(flag);
  if (n >= kMaxFlags) return;
  if (m_bytes.size() <= n / 8) m_bytes.resize(n / 8 + 1, 0);
  // Flag 10 lands in byte 1 with mask 4.
  const uint8_t mask = static_cast<uint8_t>(1u << (n % 8));
  if (value) {
    m_bytes[n / 8] |= mask;
  } else {
    m_bytes[n / 8] &= static_cast<uint8_t>(~mask);
  }
}

bool FlagBitSet::test(int flag) const {
  const unsigned int n = static_cast<unsigned int>(flag);
  return n / 8 < m_bytes.size() && (m_bytes[n / 8] >> (n % 8)) & 1;
}

bool FlagBitSet::write(zqutil::GxDataOutputStream* stream) const {
  if (!stream) return false;
  stream->writeBytes(static_cast<int32_t>(m_bytes.size()), m_bytes.data());
  return true;
}

bool FlagBitSet::read(zqutil::GxDataInputStream* stream) {
  if (!stream) return false;
  int32_t length = 0;
  unsigned char* bytes = stream->readBytes(&length);
  if (!bytes) return true;
  m_bytes.assign(bytes, bytes + length);
  delete[] bytes;
  return true;
}

}  // namespace vorrak
