#ifndef GX_TEXTURES_GXTEXTUREBITS_H
#define GX_TEXTURES_GXTEXTUREBITS_H

#include <cstdint>

namespace gx {

/// True for 1, 2, 4, 8 …; false for 0.
inline bool gxIsPowerOfTwo(uint32_t value) { return value && (value & (value - 1)) == 0; }

/// The little-endian 32-bit value at `p` (texture file headers).
inline uint32_t gxReadU32LE(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace gx

#endif
