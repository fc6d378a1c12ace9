/*
 * Converts strictly checked UTF-8 to UTF-16 and offers small helpers on the resulting units, plus
 * a power-of-two rounding and a version text. gx_utf8_to_utf16 sizes the buffer, then convert
 * decodes one sequence at a time with trailingBytes and isLegalSequence, and a single bad sequence
 * rejects the whole text.
 */
#include "labels/GxTextUtils.h"

#include <cstddef>

namespace gx {

namespace {

// Number of trailing bytes after each lead byte; five- and six-byte forms are refused later.
int trailingBytes(unsigned char lead) {
  // Stray continuation bytes (0x80 to 0xBF) also give 0 here; isLegalSequence then refuses them as
  // leads.
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  if (lead < 0xF8) return 3;
  if (lead < 0xFC) return 4;
  return 5;
}

bool isLegalSequence(const unsigned char* bytes, int length) {
  const unsigned char lead = bytes[0];
  for (int i = length - 1; i >= 1; --i) {
    if (bytes[i] < 0x80 || bytes[i] > 0xBF) return false;
  }
  if (length > 1) {
    const unsigned char second = bytes[1];
    // These leads narrow the second byte: 0xE0 and 0xF0 would otherwise allow overlong forms, 0xED
    // surrogates, and 0xF4 values above 0x10FFFF.
    switch (lead) {
      case 0xE0:
        if (second < 0xA0) return false;
        break;
      case 0xED:
        if (second >= 0xA0) return false;
        break;
      case 0xF0:
        if (second < 0x90) return false;
        break;
      case 0xF4:
        if (second >= 0x90) return false;
        break;
      default:
        break;
    }
  }
  // 0xC0 and 0xC1 could only start overlong forms of ASCII characters.
  if (lead >= 0x80 && lead < 0xC2) return false;
  return lead <= 0xF4 && length <= 4;
}

bool convert(const unsigned char* source, const unsigned char* end, unsigned short* target) {
  while (source < end) {
    const int extra = trailingBytes(*source);
    // Must precede isLegalSequence, which reads all trailing bytes without knowing the end.
    if (end - source <= extra) return false;
    if (!isLegalSequence(source, extra + 1)) return false;
    // The shift leaves the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
    // trailing bytes. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    uint32_t c = extra == 0 ? *source : *source & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) c = (c << 6) | (source[i] & 0x3F);
    source += extra + 1;
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    if (c <= 0xFFFF) {
      *target++ = static_cast<unsigned short>(c);
    } else {
      // U+1F600 becomes 0xF600 here, which splits into the pair D83D DE00.
      c -= 0x10000;
      *target++ = static_cast<unsigned short>(0xD800 + (c >> 10));
      *target++ = static_cast<unsigned short>(0xDC00 + (c & 0x3FF));
    }
  }
  *target = 0;
  return true;
}

}  // namespace

int gx_wcslen(const unsigned short* units) {
  int length = 0;
  if (!units) return 0;
  while (units[length] != 0) ++length;
  return length;
}

unsigned short* gx_utf8_to_utf16(const char* text, int* outLength) {
  if (!text) return nullptr;
  size_t bytes = 0;
  while (text[bytes] != 0) ++bytes;
  // Never more units than bytes: a four-byte form becomes two units.
  auto* units = new unsigned short[bytes + 1];
  const auto* source = reinterpret_cast<const unsigned char*>(text);
  // On failure the buffer is freed here and outLength stays untouched.
  if (!convert(source, source + bytes, units)) {
    delete[] units;
    return nullptr;
  }
  if (outLength) *outLength = gx_wcslen(units);
  return units;
}

std::vector<unsigned short> gx_utf16_vec_from_utf16_str(const unsigned short* units) {
  std::vector<unsigned short> result;
  // A failed conversion hands over no units: that reads as empty text.
  if (!units) return result;
  for (int i = 0; units[i] != 0; ++i) result.push_back(units[i]);
  return result;
}

bool isspace_unicode(unsigned short unit) {
  // The no-break space 160 counts as whitespace, while the zero-width space 8203 does not.
  return (unit >= 9 && unit <= 13) || unit == 32 || unit == 133 || unit == 160 || unit == 5760 ||
         (unit >= 8192 && unit <= 8202) || unit == 8232 || unit == 8233 || unit == 8239 || unit == 8287 ||
         unit == 12288;
}

void gx_utf8_trim_ws(std::vector<unsigned short>* units) {
  while (!units->empty() && isspace_unicode(units->back())) units->pop_back();
}

int gx_utf8_find_last_not_char(const std::vector<unsigned short>& units, unsigned short unit) {
  // The cast comes before the subtraction, so an empty vector starts at -1 and skips the loop
  // instead of wrapping around.
  for (int i = static_cast<int>(units.size()) - 1; i >= 0; --i) {
    if (units[i] != unit) return i;
  }
  return -1;
}

uint64_t gxNextPowerOfTwo(uint64_t x) {
  // Subtracting first keeps exact powers: 64 becomes 63 and returns to 64, while 100 becomes 99,
  // fills up to 127 and gives 128. For 0 it wraps to all ones, and the final addition wraps back
  // to 0.
  x = x - 1;
  x |= x >> 1;
  x |= x >> 2;
  x |= x >> 4;
  x |= x >> 8;
  // The shifts up to 16 spread the top bit over 32 bits, which sets the upper limit of 2^32.
  x |= x >> 16;
  return x + 1;
}

const char* engineVersion() { return "gx 1.0"; }

}  // namespace gx
