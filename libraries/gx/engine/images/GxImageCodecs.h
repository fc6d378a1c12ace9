#ifndef GX_IMAGES_GXIMAGECODECS_H
#define GX_IMAGES_GXIMAGECODECS_H

#include <cstddef>
#include <memory>
#include <vector>

namespace gx {

/// Largest side and pixel count a decoder accepts (the image's size fields are 16-bit).
constexpr int kGxMaxImageSide = 16384;
constexpr long long kGxMaxImagePixels = 64LL * 1024 * 1024;

/// Pixels handed from a decoder to GxImage: RGBA rows, top to bottom, no padding.
struct GxDecodedImage {
  int width = 0;
  int height = 0;
  std::unique_ptr<unsigned char[]> pixels;
  bool premultiplied = false;
};

/// True when the size is one an image can hold; otherwise logs one line naming `what`.
bool gxCheckImageSize(long long width, long long height, const char* what);
/// Multiplies the colour bytes of `count` RGBA pixels by their alpha, rounding to nearest.
void gxPremultiplyAlpha(unsigned char* rgba, size_t count);

/// Decoders: false (with one log line) on corrupt or unsupported data.
bool gxDecodePng(const unsigned char* data, size_t length, GxDecodedImage& out);
bool gxDecodeJpeg(const unsigned char* data, size_t length, GxDecodedImage& out);
bool gxDecodeTiff(const unsigned char* data, size_t length, GxDecodedImage& out);
/// WebP gives straight (not premultiplied) alpha.
bool gxDecodeWebp(const unsigned char* data, size_t length, GxDecodedImage& out);

/// Encoders into memory; `channels` is 3 (RGB) or 4 (RGBA). False, with one log line, on failure.
bool gxEncodePng(const unsigned char* pixels, int width, int height, int channels, std::vector<unsigned char>& out);
bool gxEncodeJpeg(const unsigned char* rgb, int width, int height, int quality, std::vector<unsigned char>& out);

}  // namespace gx

#endif
