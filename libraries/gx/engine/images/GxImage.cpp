/*
 * Fills an image from files, memory or rendered text, and writes it back as PNG or JPEG. Each
 * loader builds a complete pixel buffer first and hands it over in one final step that replaces
 * the old pixels, so a failed load leaves the earlier picture in place. File loading goes through
 * the in-memory decoder, except for pixel files, which have their own direct route. Whether the
 * colours are premultiplied is recorded at hand-over, and saving relies on it to restore straight
 * alpha.
 */
#include "images/GxImage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/GxLog.h"
#include "files/GxAtomicFile.h"
#include "files/GxFileUtils.h"
#include "images/GxImageCodecs.h"
#include "images/GxPixelFile.h"
#include "images/GxTextRenderer.h"

namespace gx {

namespace {

// The loaders below do not consult this flag; it is only held for callers of the two accessors.
bool s_imageLoadFlag = true;

// The size is passed in because the TIFF signatures contain a zero byte, where a string comparison
// would stop.
bool hasPrefix(const unsigned char* data, size_t length, const char* magic, size_t size) {
  return length >= size && std::memcmp(data, magic, size) == 0;
}

/// A pixel file stands for the PNG it was made from: its pixels are copied as they are.
bool readPixelFile(const unsigned char* data, size_t length, GxDecodedImage& out) {
  GxPixelFileView view;
  if (!gxReadPixelFile(data, length, view)) return false;
  const size_t size = size_t(view.width) * size_t(view.height) * 4;
  std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[size]);
  if (!pixels) return false;
  // The view points into the caller's data, so the pixels need a copy that outlives it.
  std::memcpy(pixels.get(), view.pixels, size);
  out.width = view.width;
  out.height = view.height;
  out.premultiplied = view.premultiplied;
  out.pixels = std::move(pixels);
  return true;
}

/// The platform kinds: the format is recognised from the bytes, whatever kind was named.
bool decodeByContent(const unsigned char* data, size_t length, GxDecodedImage& out) {
  // WebP is not among the signatures tested here: such data is decoded only when the caller names
  // that kind, and otherwise ends as an unknown format.
  if (gxIsPixelFile(data, length)) return readPixelFile(data, length, out);
  if (hasPrefix(data, length, "\x89PNG\r\n\x1a\n", 8)) return gxDecodePng(data, length, out);
  if (hasPrefix(data, length, "\xff\xd8\xff", 3)) return gxDecodeJpeg(data, length, out);
  if (hasPrefix(data, length, "II*\0", 4) || hasPrefix(data, length, "MM\0*", 4)) {
    return gxDecodeTiff(data, length, out);
  }
  engineLog("gx: image data of unknown format (%zu bytes)", length);
  return false;
}

}  // namespace

void setImageLoadFlag(bool value) { s_imageLoadFlag = value; }
bool getImageLoadFlag() { return s_imageLoadFlag; }

GxImage::~GxImage() { delete[] m_data; }

// Takes ownership of `pixels`, which must come from new[] and must not be the current buffer,
// since that is freed first. The sides are narrowed to 16 bits. Alpha is marked as present
// whatever the source, JPEG included, because the buffer has four bytes per pixel.
bool GxImage::adoptPixels(unsigned char* pixels, int width, int height, bool premultiplied, int channelHint) {
  delete[] m_data;
  m_data = pixels;
  m_width = static_cast<unsigned short>(width);
  m_height = static_cast<unsigned short>(height);
  m_bitsPerComponent = 8;
  m_channelHint = channelHint;
  m_hasAlpha = true;
  m_preMulti = premultiplied;
  return true;
}

bool GxImage::initWithImageFile(const char* path, EImageFormat kind) {
  if (!path) return false;
  const std::string fullPath = GxFileUtils::sharedFileUtils()->fullPathForFilename(path);
  return initWithImageFileThreadSafe(fullPath.c_str(), kind);
}

bool GxImage::initWithImageFileThreadSafe(const char* path, EImageFormat kind) {
  if (!path) return false;
  unsigned long size = 0;
  std::unique_ptr<unsigned char[]> bytes(GxFileUtils::sharedFileUtils()->getFileData(path, "rb", &size));
  if (!bytes || size == 0) return false;
  // The size is passed as 0 by 0, so the raw kind is refused here: raw pixels can only be loaded
  // from memory, with their dimensions given.
  return initWithImageData(bytes.get(), long(size), kind, 0, 0, 8);
}

bool GxImage::initWithPixelFile(const char* path) {
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return false;
  // The pixels are read where they stay: a texture page is megabytes, and a copy or a zeroed
  // buffer costs as much as the read.
  std::unique_ptr<unsigned char[]> pixels;
  GxPixelFileView view;
  unsigned char header[kGxPixelFileHeaderSize];
  struct stat info {};
  // Only a regular file has a meaningful size, and the header is checked against that size before
  // memory is set aside for the pixels.
  bool read = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
              std::fread(header, 1, sizeof(header), file) == sizeof(header) &&
              gxReadPixelFileHeader(header, sizeof(header), size_t(info.st_size), view);
  if (read) {
    const size_t size = size_t(view.width) * size_t(view.height) * 4;
    pixels.reset(new (std::nothrow) unsigned char[size]);
    // The read continues right behind the header, and a short count rejects the file.
    read = pixels && std::fread(pixels.get(), 1, size, file) == size;
  }
  std::fclose(file);
  if (!read) return false;
  return adoptPixels(pixels.release(), view.width, view.height, view.premultiplied, 4);
}

bool GxImage::initWithImageData(const void* data, long length, EImageFormat kind, int width, int height,
                                int bitsPerComponent) {
  if (!data || length <= 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (kind == kFmtRawData) {
    if (width <= 0 || height <= 0) return false;
    // Comes before the multiplication below, so that the byte count is computed from limited sides
    // only.
    if (!gxCheckImageSize(width, height, "raw")) return false;
    const size_t size = size_t(width) * size_t(height) * 4;
    // Extra bytes after the last pixel are accepted and ignored.
    if (size_t(length) < size) {
      engineLog("gx: raw image data of %ld bytes is shorter than %dx%d pixels", length, width, height);
      return false;
    }
    auto* pixels = new (std::nothrow) unsigned char[size];
    if (!pixels) return false;
    std::memcpy(pixels, bytes, size);
    adoptPixels(pixels, width, height, false, 0);
    // Must follow adoptPixels, which sets the depth to 8.
    m_bitsPerComponent = bitsPerComponent;
    return true;
  }
  GxDecodedImage decoded;
  if (kind == kFmtWebp) {
    if (!gxDecodeWebp(bytes, size_t(length), decoded)) return false;
    // WebP pixels are recorded as straight alpha, whereas the branch below takes the decoder's own
    // answer.
    return adoptPixels(decoded.pixels.release(), decoded.width, decoded.height, false, 0);
  }
  if (!decodeByContent(bytes, size_t(length), decoded)) return false;
  return adoptPixels(decoded.pixels.release(), decoded.width, decoded.height, decoded.premultiplied, 4);
}

bool GxImage::initWithString(const char* text, int width, int height, ETextAlign align, const char* fontName, int size,
                             int outline) {
  GxTextRequest request;
  request.text = text;
  request.width = width;
  request.height = height;
  request.alignCode = align;
  request.fontName = fontName;
  request.fontSize = size;
  request.outline = outline;
  GxDecodedImage rendered;
  if (!gxRenderText(request, rendered)) return false;
  return adoptPixels(rendered.pixels.release(), rendered.width, rendered.height, false, 1);
}

bool GxImage::saveToFile(const char* path, bool toRGB) {
  if (!path || !m_data || m_width == 0 || m_height == 0) return false;
  const bool png = std::strlen(path) >= 4 && std::strstr(path, ".png") != nullptr;
  const size_t count = size_t(m_width) * size_t(m_height);
  // JPEG has no alpha, and `toRGB` defaults to true, so a PNG keeps its alpha only when the caller
  // passes false.
  const bool keepAlpha = png && m_hasAlpha && !toRGB;
  std::unique_ptr<unsigned char[]> converted(new (std::nothrow) unsigned char[count * (keepAlpha ? 4 : 3)]);
  if (!converted) return false;
  if (keepAlpha) {
    // Files hold straight alpha.
    std::memcpy(converted.get(), m_data, count * 4);
    if (m_preMulti) {
      for (size_t i = 0; i < count; ++i) {
        unsigned char* p = converted.get() + i * 4;
        const unsigned a = p[3];
        // Alpha 0 would divide by zero, and alpha 255 leaves the colours unchanged.
        if (a == 0 || a == 255) continue;
        // Undoes the multiplication, with half of alpha added for rounding: 64 at alpha 128 gives
        // (16320 + 64) / 128 = 128. A colour greater than its alpha would exceed a byte, as 200 at
        // alpha 100 gives 510, so it is capped at 255.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(std::min(255u, (p[c] * 255 + a / 2) / a));
      }
    }
  } else {
    // Drops every fourth byte and writes the colours as stored, premultiplied or not.
    for (size_t i = 0; i < count; ++i) std::memcpy(converted.get() + i * 3, m_data + i * 4, 3);
  }
  std::vector<unsigned char> encoded;
  const bool ok = png ? gxEncodePng(converted.get(), m_width, m_height, keepAlpha ? 4 : 3, encoded)
                      : gxEncodeJpeg(converted.get(), m_width, m_height, 100, encoded);
  // The picture is encoded in memory first, so an encoder failure never reaches the file.
  return ok && gxWriteFileAtomically(path, encoded.data(), encoded.size());
}

}  // namespace gx
