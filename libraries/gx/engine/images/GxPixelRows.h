#ifndef GX_IMAGES_GXPIXELROWS_H
#define GX_IMAGES_GXPIXELROWS_H

#include <cstddef>
#include <cstring>

namespace gx {

/// Copies `rows` rows of `rowBytes` bytes from `src` to `dst` in reverse order: GL reads rows
/// bottom-up, images hold them top-down. The buffers must not overlap.
inline void gxFlipRows(const unsigned char* src, unsigned char* dst, size_t rowBytes, size_t rows) {
  for (size_t y = 0; y < rows; ++y) std::memcpy(dst + y * rowBytes, src + (rows - 1 - y) * rowBytes, rowBytes);
}

}  // namespace gx

#endif
