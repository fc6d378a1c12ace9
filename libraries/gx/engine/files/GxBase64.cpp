/*
 * Turns base64 text into bytes by collecting 6-bit values in group until four make three bytes.
 * The first "=" writes out a partial group and stops the loop.
 */
#include "files/GxBase64.h"

#include <cstddef>
#include <new>

namespace gx {

namespace {
int alphabetValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!in) return 0;
  // Integer arithmetic: a float product loses precision on long inputs and undersizes the buffer.
  const size_t capacity = static_cast<size_t>(inLength) * 3 / 4 + 1;
  unsigned char* buffer = new (std::nothrow) unsigned char[capacity];
  if (!buffer) return 0;

  size_t length = 0;
  unsigned int group = 0;
  int pending = 0;
  for (unsigned int i = 0; i < inLength; ++i) {
    const unsigned char c = in[i];
    if (c == '=') {
      // Three characters hold 18 bits, so two bytes come out and the two lowest bits are dropped.
      // Two characters hold 12: "TQ==" gives 19 and 16, group 1232, and 1232 >> 4 is 77, "M". A
      // single character holds only 6 bits, too few for a byte, so the input is rejected.
      if (pending == 3) {
        buffer[length++] = static_cast<unsigned char>(group >> 10);
        buffer[length++] = static_cast<unsigned char>(group >> 2);
      } else if (pending == 2) {
        buffer[length++] = static_cast<unsigned char>(group >> 4);
      } else if (pending == 1) {
        delete[] buffer;
        return 0;
      }
      pending = 0;
      break;
    }
    const int value = alphabetValue(c);
    if (value < 0) continue;
    group = (group << 6) | static_cast<unsigned int>(value);
    if (++pending == 4) {
      buffer[length++] = static_cast<unsigned char>(group >> 16);
      buffer[length++] = static_cast<unsigned char>(group >> 8);
      buffer[length++] = static_cast<unsigned char>(group);
      group = 0;
      pending = 0;
    }
  }
  *out = buffer;
  // A length of 0 can still come with a buffer, for instance for empty input, and the caller must
  // free that too.
  return static_cast<int>(length);
}

}  // namespace gx
