#ifndef GX_LABELS_GXTEXTUTILS_H
#define GX_LABELS_GXTEXTUTILS_H

#include <cstdint>
#include <vector>

namespace gx {

/// Number of UTF-16 units before the terminating 0.
int gx_wcslen(const unsigned short* units);

/// New zero-terminated UTF-16 copy of a UTF-8 text (delete[] it); null for no text or text that
/// is not strictly valid UTF-8. `outLength` (optional) receives the unit count.
unsigned short* gx_utf8_to_utf16(const char* text, int* outLength = nullptr);

/// The units up to the terminating 0.
std::vector<unsigned short> gx_utf16_vec_from_utf16_str(const unsigned short* units);

/// Unicode whitespace, as the label wraps and trims text.
bool isspace_unicode(unsigned short unit);

/// Drops the run of trailing whitespace units.
void gx_utf8_trim_ws(std::vector<unsigned short>* units);

/// Index of the last element that is not `unit`; -1 when there is none.
int gx_utf8_find_last_not_char(const std::vector<unsigned short>& units, unsigned short unit);

/// Smallest power of two not below x, for 1 <= x <= 2^32; 0 for 0.
uint64_t gxNextPowerOfTwo(uint64_t x);

/// The engine's version text.
const char* engineVersion();

}  // namespace gx

#endif
