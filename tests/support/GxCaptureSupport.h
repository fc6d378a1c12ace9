#ifndef GX_TESTS_GXCAPTURESUPPORT_H
#define GX_TESTS_GXCAPTURESUPPORT_H

#include <png.h>

#include <cstddef>
#include <string>
#include <vector>

namespace gxtest {

/// A decoded frame capture: RGBA (or RGB) bytes per pixel, rows top first.
struct CapturedImage {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<unsigned char> pixels;

  /// The pixel at column x of row y (top first).
  const unsigned char* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * channels]; }
};

/// Reads a PNG file as RGBA, or as RGB composed the way libpng drops alpha when `withAlpha` is
/// false; false when it cannot be read.
inline bool readPng(const std::string& path, CapturedImage* out, bool withAlpha = true) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->channels = withAlpha ? 4 : 3;
  out->pixels.assign(PNG_IMAGE_SIZE(image), 0);
  return png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr) != 0;
}

}  // namespace gxtest

#endif
