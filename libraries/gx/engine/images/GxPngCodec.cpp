/*
 * Decodes PNG data to 8-bit RGBA and encodes RGB or RGBA pixels to PNG, both through libpng.
 * Decoding starts with the simplified API, which parses the header; a file with 16-bit samples is
 * then handed to a second path that starts again at the first byte with the classic reader and
 * scales the samples down. Both paths check the size before allocating pixels, premultiply when
 * the file has transparency, and fill `out` only after the whole read has succeeded.
 */
#include <png.h>

#include <cstdlib>
#include <cstring>

#include "base/GxLog.h"
#include "images/GxImageCodecs.h"

namespace gx {

namespace {

// Read cursor over the caller's bytes; `offset` never exceeds `length`, which the subtraction in
// readFromMemory relies on.
struct MemoryInput {
  const unsigned char* data;
  size_t length;
  size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  // Compares with what is left instead of adding to `offset`, so a huge count cannot overflow.
  // png_error does not return, so the copy runs only when the bytes are there.
  if (count > input->length - input->offset) png_error(png, "PNG data ends early");
  std::memcpy(out, input->data + input->offset, count);
  input->offset += count;
}

// libpng requires that an error handler never returns; the jump lands at whichever setjmp in
// readWideSamples ran last.
void reportError(png_structp png, png_const_charp message) {
  engineLog("gx: PNG decode failed: %s", message);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

/// Reads a 16-bit PNG as 16-bit RGBA samples (big-endian, straight alpha, sRGB) into `wide`,
/// which it allocates with malloc. Plain C on purpose: libpng reports errors with longjmp.
bool readWideSamples(const unsigned char* data, size_t length, png_uint_32* width, png_uint_32* height,
                     bool* alpha, unsigned char** wide) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, reportError, ignoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemoryInput input{data, length, 0};
  if (setjmp(png_jmpbuf(png))) {
    // The caller must pass `*wide` as null: an error in the header arrives here before anything
    // was allocated, and free then does nothing.
    std::free(*wide);
    *wide = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &input, readFromMemory);
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  const int colorType = png_get_color_type(png, info);
  *alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (!gxCheckImageSize(*width, *height, "PNG")) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // These steps bring every colour type to four channels: a tRNS chunk becomes alpha, grey is
  // repeated into RGB, and files without transparency get an opaque filler.
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  if (!*alpha) png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  // Samples without colour information count as sRGB; a gAMA chunk is honoured.
  png_set_gamma(png, PNG_DEFAULT_sRGB, PNG_DEFAULT_sRGB);
  png_set_interlace_handling(png);
  // All transformations must be requested before this call, which fixes the output row size
  // compared below.
  png_read_update_info(png, info);
  // Four samples of two bytes each: a row of 100 pixels takes 800 bytes.
  const size_t rowBytes = size_t(*width) * 8;
  *wide = static_cast<unsigned char*>(std::malloc(rowBytes * *height));
  png_bytep* rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * *height));
  // If the transformed rows were longer than `rowBytes`, png_read_image would write past the
  // block.
  if (!*wide || !rows || png_get_rowbytes(png, info) != rowBytes) {
    std::free(rows);
    std::free(*wide);
    *wide = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  for (png_uint_32 y = 0; y < *height; ++y) rows[y] = *wide + y * rowBytes;
  // The row list is freed on both paths: an error jumps back with it still allocated.
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    std::free(*wide);
    *wide = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_read_image(png, rows);
  // Reading on to the closing chunk makes a file cut off after its last row fail too.
  png_read_end(png, nullptr);
  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

/// 16-bit files go through libpng's plain reader: its simplified 8-bit read of them loses the
/// rows of interlaced files and treats samples without colour information as linear.
bool decodeWidePng(const unsigned char* data, size_t length, GxDecodedImage& out) {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool alpha = false;
  unsigned char* wide = nullptr;
  if (!readWideSamples(data, length, &width, &height, &alpha, &wide)) return false;
  const size_t count = size_t(width) * size_t(height) * 4;
  std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[count]);
  if (!pixels) {
    std::free(wide);
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const unsigned sample = (unsigned(wide[i * 2]) << 8) | wide[i * 2 + 1];
    // Rounds to the nearest 8-bit value: 128 gives 0, 129 gives 1 and 65535 gives 255. The largest
    // product, 65535 × 255 + 32767, still fits in 32 bits.
    pixels[i] = static_cast<unsigned char>((sample * 255u + 32767u) / 65535u);
  }
  std::free(wide);
  out.width = int(width);
  out.height = int(height);
  if (alpha) gxPremultiplyAlpha(pixels.get(), size_t(width) * size_t(height));
  out.premultiplied = alpha;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace

bool gxDecodePng(const unsigned char* data, size_t length, GxDecodedImage& out) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, length)) {
    engineLog("gx: PNG decode failed: %s", image.message);
    return false;
  }
  // libpng sets the linear flag for 16-bit files. The simplified reader is released first, as the
  // other path parses the data afresh.
  if ((image.format & PNG_FORMAT_FLAG_LINEAR) != 0) {
    png_image_free(&image);
    return decodeWidePng(data, length, out);
  }
  // Must be read before `image.format` is overwritten below; after that the alpha flag would be
  // set for opaque files as well.
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  if (!gxCheckImageSize(image.width, image.height, "PNG")) {
    png_image_free(&image);
    return false;
  }
  // Set before the allocation because PNG_IMAGE_SIZE computes the buffer size from the requested
  // format.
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
  // Every channel count other than 4 is read as packed RGB.
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call has no buffer and only reports the size needed; the second writes, and the last
  // resize trims `out` to the bytes written.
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
