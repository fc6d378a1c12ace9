/*
 * Decodes the first image of a TIFF held in memory into 8-bit RGBA, top row first. gxDecodeTiff
 * wraps the bytes in a TiffSource and gives libtiff callbacks that read and seek in it;
 * readFirstImage then checks the size, lets libtiff render the image and repacks the result. The
 * same TiffSource keeps libtiff's error text for the failure logs. It lives on the stack, so the
 * TIFF handle has to be closed before gxDecodeTiff returns.
 */
#include <tiffio.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "base/GxLog.h"
#include "images/GxImageCodecs.h"

namespace gx {

namespace {

/// A read-only view of the bytes, seen by libtiff as a file.
struct TiffSource {
  const unsigned char* data;
  toff_t length;
  // May lie beyond length after a seek, so tiffRead compares the two before it subtracts.
  toff_t offset;
  std::string error;
};

tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t size) {
  auto* source = static_cast<TiffSource*>(handle);
  if (size <= 0 || source->offset >= source->length) return 0;
  const toff_t left = source->length - source->offset;
  // Clamps the request to what is left: with length 100 and offset 90, a read of 20 copies 10
  // bytes and returns 10.
  const toff_t count = toff_t(size) < left ? toff_t(size) : left;
  std::memcpy(buffer, source->data + source->offset, size_t(count));
  source->offset += count;
  return tmsize_t(count);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<TiffSource*>(handle);
  // Stays 0 for SEEK_SET, which counts from the start; with length 100, SEEK_END and an offset of
  // 5 give 105.
  toff_t base = 0;
  if (whence == SEEK_CUR) base = source->offset;
  if (whence == SEEK_END) base = source->length;
  // Seeking past the end is allowed (reads there return nothing); wrap-around is not.
  if (offset > ~toff_t(0) - base) return toff_t(-1);
  source->offset = base + offset;
  return source->offset;
}

int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t handle) { return static_cast<TiffSource*>(handle)->length; }
// Returning 0 reports that there is no mapping, so libtiff goes through tiffRead.
int tiffMap(thandle_t, void**, toff_t*) { return 0; }
void tiffUnmap(thandle_t, void*, toff_t) {}

int tiffError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* source = static_cast<TiffSource*>(user);
  // Only the first message is kept, cut to 255 characters. Returning 1 tells libtiff the error is
  // handled, so its global handler is not called.
  if (source->error.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof(text), format, args);
    source->error = text;
  }
  return 1;
}

int tiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

bool readFirstImage(TIFF* tiff, TiffSource& source, GxDecodedImage& out) {
  char message[1024] = {0};
  TIFFRGBAImage image;
  // Stop at the first strip or tile that cannot be read: going on costs time for every missing
  // one and passes the rows it could not read off as a picture.
  if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message)) {
    engineLog("gx: TIFF decode failed: %s", message);
    return false;
  }
  const long long width = image.width;
  const long long height = image.height;
  if (!gxCheckImageSize(width, height, "TIFF")) {
    TIFFRGBAImageEnd(&image);
    return false;
  }
  const size_t count = size_t(width) * size_t(height);
  std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[count]);
  if (!raster) {
    TIFFRGBAImageEnd(&image);
    return false;
  }
  // Has to be set before TIFFRGBAImageGet; by default libtiff puts the bottom row first.
  image.req_orientation = ORIENTATION_TOPLEFT;
  const int ok = TIFFRGBAImageGet(&image, raster.get(), uint32_t(width), uint32_t(height));
  // libtiff hands out alpha premultiplied, converting unassociated alpha itself.
  const bool alpha = image.alpha != 0;
  TIFFRGBAImageEnd(&image);
  if (!ok) {
    engineLog("gx: TIFF decode failed: %s", source.error.empty() ? "bad image data" : source.error.c_str());
    return false;
  }
  std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[count * 4]);
  if (!pixels) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = raster[i];
    // libtiff packs a pixel into one integer and its macros pick the channels by shifting, so the
    // machine's byte order does not matter.
    pixels[i * 4 + 0] = static_cast<unsigned char>(TIFFGetR(p));
    pixels[i * 4 + 1] = static_cast<unsigned char>(TIFFGetG(p));
    pixels[i * 4 + 2] = static_cast<unsigned char>(TIFFGetB(p));
    pixels[i * 4 + 3] = alpha ? static_cast<unsigned char>(TIFFGetA(p)) : 255;
  }
  // The result is filled in only after the last step that can fail; a failed decode leaves it as
  // it was.
  out.width = int(width);
  out.height = int(height);
  out.premultiplied = alpha;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace

bool gxDecodeTiff(const unsigned char* data, size_t length, GxDecodedImage& out) {
  TiffSource source{data, toff_t(length), 0, {}};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  TIFFOpenOptionsSetErrorHandlerExtR(options, tiffError, &source);
  TIFFOpenOptionsSetWarningHandlerExtR(options, tiffWarning, &source);
  // No single allocation inside libtiff larger than the biggest image we accept.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kGxMaxImagePixels * 4));
  TIFF* tiff = TIFFClientOpenExt("memory", "rm", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                                 tiffUnmap, options);
  TIFFOpenOptionsFree(options);
  if (!tiff) {
    engineLog("gx: TIFF decode failed: %s", source.error.empty() ? "not a TIFF file" : source.error.c_str());
    return false;
  }
  const bool ok = readFirstImage(tiff, source, out);
  TIFFClose(tiff);
  return ok;
}

}  // namespace gx
