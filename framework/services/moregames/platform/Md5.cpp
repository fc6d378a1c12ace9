/*
 * Computes an MD5 digest in one call over a complete buffer. md5Hex feeds whole 64-byte blocks to
 * processBlock, which folds each into four state words, then pads the remainder and prints the
 * state as hexadecimal.
 */
#include "framework/services/moregames/platform/Md5.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zqplatform {

namespace {

constexpr uint32_t kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                                  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The count has to lie between 1 and 31, as a shift by 32 would be undefined; the table's values
// run from 4 to 23.
uint32_t rotateLeft(uint32_t value, uint32_t count) { return (value << count) | (value >> (32 - count)); }

struct Constants {
  uint32_t sines[64];
  Constants() {
    // MD5 defines these constants as the absolute sine of 1 to 64 radians times 2^32, rounded
    // down; the first is 0xd76aa478.
    for (int i = 0; i < 64; ++i) sines[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
  }
};

void processBlock(const unsigned char* block, uint32_t state[4]) {
  static const Constants constants;
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) {
    // Words are assembled low byte first, whatever the machine's own byte order.
    words[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (uint32_t i = 0; i < 64; ++i) {
    uint32_t f;
    uint32_t g;
    // Each 16 steps use another mixing function and visit the words in another order; steps 16, 17
    // and 18 take words 1, 6 and 11.
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const uint32_t next = d;
    d = c;
    c = b;
    b = b + rotateLeft(a + f + constants.sines[i] + words[g], kShifts[i]);
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

std::string md5Hex(const void* data, size_t size) {
  uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t done = 0;
  for (; size - done >= 64; done += 64) processBlock(bytes + done, state);
  // The last block(s): the rest, a 1 bit, zeros, and the length in bits.
  unsigned char tail[128] = {};
  const size_t rest = size - done;
  if (rest > 0) std::memcpy(tail, bytes + done, rest);
  tail[rest] = 0x80;
  // The 0x80 byte and the 8-byte length need 9 bytes after the rest: 55 bytes still fit one block,
  // 56 take two.
  const size_t tailLength = rest < 56 ? 64 : 128;
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  for (int i = 0; i < 8; ++i) tail[tailLength - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
  for (size_t offset = 0; offset < tailLength; offset += 64) processBlock(tail + offset, state);

  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint32_t word : state) {
    for (int i = 0; i < 4; ++i) {
      // Each word is printed low byte first, so 0x67452301 would give "01234567".
      const unsigned char byte = static_cast<unsigned char>(word >> (8 * i));
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 15];
    }
  }
  return hex;
}

}  // namespace zqplatform
