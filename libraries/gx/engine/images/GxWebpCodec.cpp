/*
 * Decodes a WebP image into RGBA with straight alpha. The header is read first for the size check,
 * then libwebp writes the pixels directly into a buffer allocated here, which moves to the result
 * only on success.
 */
#include <webp/decode.h>

#include "base/GxLog.h"
#include "images/GxImageCodecs.h"

namespace gx {

bool gxDecodeWebp(const unsigned char* data, size_t length, GxDecodedImage& out) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  if (WebPGetFeatures(data, length, &config.input) != VP8_STATUS_OK) {
    engineLog("gx: WebP decode failed: not a WebP image");
    return false;
  }
  const int width = config.input.width;
  const int height = config.input.height;
  if (!gxCheckImageSize(width, height, "WebP")) return false;
  const size_t size = size_t(width) * size_t(height) * 4;
  std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[size]);
  if (!pixels) return false;
  config.output.colorspace = MODE_RGBA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels.get();
  // Bytes per row: a 100 × 50 image has a stride of 400 and a size of 20000.
  config.output.u.RGBA.stride = width * 4;
  config.output.u.RGBA.size = size;
  const VP8StatusCode status = WebPDecode(data, length, &config);
  // Leaves the pixels alone, since is_external_memory marks them as not owned by libwebp.
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) {
    engineLog("gx: WebP decode failed: status %d", int(status));
    return false;
  }
  out.width = width;
  out.height = height;
  out.premultiplied = false;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace gx
