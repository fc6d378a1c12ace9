#ifndef GX_TESTS_GXENCODINGSUPPORT_H
#define GX_TESTS_GXENCODINGSUPPORT_H

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// Encoders for building compressed and encoded test inputs.
namespace gxtest {

inline std::string base64Encode(const std::string& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], alphabet[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    const uint32_t v = uint8_t(bytes[i]) << 16;
    out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
    out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], '='};
  }
  return out;
}

/// windowBits 15: zlib stream; 31: gzip stream.
inline std::string deflateBytes(const std::string& input, int windowBits) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, input.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

/// GIDs as 32-bit little-endian bytes.
inline std::string gidBytes(const std::vector<uint32_t>& gids) {
  std::string out;
  for (uint32_t g : gids) out += {char(g), char(g >> 8), char(g >> 16), char(g >> 24)};
  return out;
}

/// `value` as a big-endian number of `width` bytes.
inline std::string bigEndian(uint64_t value, int width) {
  std::string out;
  for (int i = width - 1; i >= 0; --i) out += char(value >> (8 * i));
  return out;
}

/// A binary property list ("bplist00") of `objects`, each one encoded object whose references
/// are object indices of `refSize` bytes (see bigEndian); object 0 is the root.
inline std::string binaryPlist(const std::vector<std::string>& objects, int refSize = 1) {
  std::string out = "bplist00";
  std::vector<size_t> offsets;
  for (const std::string& object : objects) {
    offsets.push_back(out.size());
    out += object;
  }
  const int offsetSize = out.size() < 0x100 ? 1 : out.size() < 0x10000 ? 2 : 4;
  const size_t table = out.size();
  for (size_t offset : offsets) out += bigEndian(offset, offsetSize);
  out += std::string(6, '\0') + char(offsetSize) + char(refSize);
  out += bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(table, 8);
  return out;
}

}  // namespace gxtest

#endif
