/*
 * Loads TGA pictures, uncompressed colour or grey and run-length coded colour, into a
 * heap-allocated TgaImage with red first and rows running bottom to top. Once the struct exists,
 * problems with the data are reported through its `status`, not by a null result, so callers must
 * check both. tgaLoad reads a file and passes its bytes to tgaLoadBuffer, which checks the header
 * before allocating pixels. Each non-null result must go to tgaDestroy.
 */
#include "images/GxTga.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/GxLog.h"
#include "files/GxFileUtils.h"
#include "images/GxImageCodecs.h"

namespace gx {

namespace {

constexpr size_t kHeaderSize = 18;

unsigned readU16(const unsigned char* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); }

/// BGR(A) to RGB(A) for depths of 24 bits and more.
void swapRedBlue(unsigned char* pixel, unsigned bytesPerPixel) {
  if (bytesPerPixel >= 3) {
    const unsigned char blue = pixel[0];
    pixel[0] = pixel[2];
    pixel[2] = blue;
  }
}

/// Run-length packets, bounded by both the input and the output; stops when either runs out.
void readRunLength(const unsigned char* data, size_t length, size_t offset, TgaImage* image, unsigned bytesPerPixel,
                   size_t pixelCount) {
  size_t written = 0;
  unsigned char* out = image->imageData;
  while (written < pixelCount && offset < length) {
    const unsigned char header = data[offset++];
    // The low seven bits hold the count less one and the top bit marks a run: 0x82 repeats one
    // pixel three times, 0x02 is followed by three separate pixels.
    size_t count = size_t(header & 0x7F) + 1;
    // A packet may claim more pixels than the picture has left; the excess is cut off so that
    // writing stays inside the buffer.
    if (count > pixelCount - written) count = pixelCount - written;
    if (header & 0x80) {
      // `offset` cannot be past `length` here, so the subtraction does not wrap.
      if (length - offset < bytesPerPixel) return;
      unsigned char pixel[4];
      std::memcpy(pixel, data + offset, bytesPerPixel);
      offset += bytesPerPixel;
      swapRedBlue(pixel, bytesPerPixel);
      for (size_t i = 0; i < count; ++i, ++written) std::memcpy(out + written * bytesPerPixel, pixel, bytesPerPixel);
    } else {
      for (size_t i = 0; i < count; ++i, ++written) {
        if (length - offset < bytesPerPixel) return;
        unsigned char* pixel = out + written * bytesPerPixel;
        std::memcpy(pixel, data + offset, bytesPerPixel);
        offset += bytesPerPixel;
        swapRedBlue(pixel, bytesPerPixel);
      }
    }
  }
}

bool flipRows(TgaImage* image, size_t rowSize) {
  unsigned char* row = static_cast<unsigned char*>(std::malloc(rowSize));
  if (!row) return false;
  // Swaps rows from the outside in; with an odd height the middle row stays put: height 5 swaps
  // rows 0 and 4, then 1 and 3.
  for (int y = 0; y < image->height / 2; ++y) {
    unsigned char* top = image->imageData + size_t(y) * rowSize;
    unsigned char* bottom = image->imageData + size_t(image->height - 1 - y) * rowSize;
    std::memcpy(row, top, rowSize);
    std::memcpy(top, bottom, rowSize);
    std::memcpy(bottom, row, rowSize);
  }
  std::free(row);
  return true;
}

}  // namespace

TgaImage* tgaLoadBuffer(const unsigned char* data, size_t length) {
  // Zeroed, so `imageData` is null on every early return and tgaDestroy can take the result.
  auto* image = static_cast<TgaImage*>(std::calloc(1, sizeof(TgaImage)));
  if (!image) return nullptr;
  if (!data || length < kHeaderSize) {
    engineLog("gx: TGA header too short (%zu bytes)", data ? length : 0);
    image->status = kGxTgaBadHeader;
    return image;
  }
  image->type = data[2];
  // Sides of 32768 and more turn negative in this cast (40000 becomes -25536), so the size check
  // must come before any use as size_t.
  image->width = static_cast<short>(readU16(data + 12));
  image->height = static_cast<short>(readU16(data + 14));
  image->pixelDepth = data[16];
  // This descriptor bit marks rows stored top to bottom; such pictures are turned over at the end.
  image->flipped = (data[17] & 0x20) ? 1 : 0;
  if (image->type == 1) {
    image->status = kGxTgaColorMapped;
    return image;
  }
  if (image->type != 2 && image->type != 3 && image->type != 10) {
    image->status = kGxTgaUnsupportedType;
    return image;
  }
  const unsigned depth = image->pixelDepth;
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    engineLog("gx: TGA pixel depth %u is not supported", depth);
    image->status = kGxTgaBadHeader;
    return image;
  }
  if (!gxCheckImageSize(image->width, image->height, "TGA")) {
    image->status = kGxTgaBadHeader;
    return image;
  }
  // The pixels follow the image-ID field and any colour map.
  size_t offset = kHeaderSize + data[0];
  // Entry sizes round up to whole bytes: 256 entries of 15 bits take 256 × 2 = 512 bytes.
  if (data[1] == 1) offset += size_t(readU16(data + 5)) * ((size_t(data[7]) + 7) / 8);

  const unsigned bytesPerPixel = depth / 8;
  const size_t pixelCount = size_t(image->width) * size_t(image->height);
  const size_t size = pixelCount * bytesPerPixel;
  image->imageData = static_cast<unsigned char*>(std::calloc(size, 1));
  if (!image->imageData) {
    image->status = kGxTgaBadHeader;
    return image;
  }
  if (image->type == 10) {
    // Pixels that short run-length data does not reach keep the zeros from calloc, and the status
    // is still kGxTgaOk.
    readRunLength(data, length, offset, image, bytesPerPixel, pixelCount);
  } else {
    // The offset is tested first because `length - offset` would wrap if the header fields pointed
    // past the end.
    if (offset > length || length - offset < size) {
      engineLog("gx: TGA pixel data is shorter than its %dx%d header", image->width, image->height);
      std::free(image->imageData);
      image->imageData = nullptr;
      image->status = kGxTgaShortData;
      return image;
    }
    std::memcpy(image->imageData, data + offset, size);
    for (size_t i = 0; i < pixelCount; ++i) swapRedBlue(image->imageData + i * bytesPerPixel, bytesPerPixel);
  }
  image->status = kGxTgaOk;
  if (image->flipped) {
    if (!flipRows(image, size_t(image->width) * bytesPerPixel)) {
      image->status = kGxTgaBadHeader;
      return image;
    }
    // Cleared because the rows now have the same order as in a file without the bit.
    image->flipped = 0;
  }
  return image;
}

TgaImage* tgaLoad(const char* fileName) {
  if (!fileName) return nullptr;
  unsigned long size = 0;
  // The file bytes can go when this function returns, since tgaLoadBuffer copies the pixels into
  // its own allocation.
  std::unique_ptr<unsigned char[]> bytes(GxFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size));
  if (!bytes) return nullptr;
  return tgaLoadBuffer(bytes.get(), size);
}

void tgaDestroy(TgaImage* image) {
  if (!image) return;
  // Both blocks come from calloc, so they need free and not delete; `imageData` may be null after
  // a failed load.
  std::free(image->imageData);
  std::free(image);
}

}  // namespace gx
