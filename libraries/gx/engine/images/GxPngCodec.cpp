#include <png.h>

#include <cstring>

#include "base/GxLog.h"
#include "images/GxImageCodecs.h"

namespace gx {

bool gxDecodePng(const unsigned char* data, size_t length, GxDecodedImage& out) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, length)) {
    engineLog("gx: PNG decode failed: %s", image.message);
    return false;
  }
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  if (!gxCheckImageSize(image.width, image.height, "PNG")) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[PNG_IMAGE_SIZE(image)]);
  if (!pixels) {
    png_image_free(&image);
    return false;
  }
  if (!png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr)) {
    engineLog("gx: PNG decode failed: %s", image.message);
    png_image_free(&image);
    return false;
  }
  out.width = int(image.width);
  out.height = int(image.height);
  // Pictures with alpha are kept premultiplied, as textures blend them (one, 1 - src alpha).
  if (alpha) gxPremultiplyAlpha(pixels.get(), size_t(out.width) * size_t(out.height));
  out.premultiplied = alpha;
  out.pixels = std::move(pixels);
  return true;
}

bool gxEncodePng(const unsigned char* pixels, int width, int height, int channels, std::vector<unsigned char>& out) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr) != 0;
  if (ok) {
    out.resize(size);
    ok = png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr) != 0;
    out.resize(size);
  }
  if (!ok) engineLog("gx: PNG encode failed: %s", image.message);
  png_image_free(&image);
  return ok;
}

}  // namespace gx
