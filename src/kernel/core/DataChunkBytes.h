#ifndef VORRAK_CORE_DATACHUNKBYTES_H
#define VORRAK_CORE_DATACHUNKBYTES_H

// Byte-order and bounded-read helpers shared by the chunk streams and the record reader.

#include <cstdint>
#include <streambuf>
#include <string>

namespace vorrak {
namespace chunkbytes {

inline void appendLittle(std::string& out, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

inline uint64_t readLittle(const unsigned char* bytes, int width) {
  uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

inline uint64_t readBig(const unsigned char* bytes, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | bytes[i];
  return value;
}

/// Appends exactly `length` bytes from the buffer to `out`; false when the source ends first.
/// Memory grows only with bytes that really arrive, so a corrupt length cannot claim gigabytes.
inline bool readExactly(std::streambuf* source, std::string& out, uint64_t length) {
  constexpr uint64_t kPiece = 64 * 1024;
  while (length > 0) {
    const size_t piece = static_cast<size_t>(length < kPiece ? length : kPiece);
    const size_t start = out.size();
    out.resize(start + piece);
    const std::streamsize got = source->sgetn(&out[start], static_cast<std::streamsize>(piece));
    if (got != static_cast<std::streamsize>(piece)) {
      out.resize(start + (got > 0 ? static_cast<size_t>(got) : 0));
      return false;
    }
    length -= piece;
  }
  return true;
}

}  // namespace chunkbytes
}  // namespace vorrak

#endif
