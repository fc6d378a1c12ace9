#ifndef GX_TESTS_IMAGES_IMAGEFIXTURES_H
#define GX_TESTS_IMAGES_IMAGEFIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

namespace gxtest {

using Bytes = std::vector<unsigned char>;

/// PNG bytes of `pixels` with 1 (grey), 2 (grey + alpha), 3 (RGB) or 4 (RGBA) channels.
Bytes makePng(int width, int height, int channels, const Bytes& pixels);
/// PNG bytes of 16-bit samples (channels as for makePng), Adam7-interlaced when asked, with an
/// sRGB chunk when asked (else no colour information at all).
Bytes makePng16(int width, int height, int channels, const std::vector<uint16_t>& samples, bool interlaced,
                bool srgbChunk = false);
/// JPEG bytes of packed RGB pixels (or CMYK, Adobe-inverted, when `components` is 4) at quality 100.
Bytes makeJpeg(int width, int height, const Bytes& pixels, int components = 3);
/// TIFF bytes of RGB or RGBA pixels (unassociated alpha when `channels` is 4).
Bytes makeTiff(int width, int height, int channels, const Bytes& pixels);
/// Lossless WebP bytes of RGBA pixels.
Bytes makeWebp(int width, int height, const Bytes& rgba);

/// A fresh temporary folder, removed with its content at destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  std::vector<std::string> entries() const;

 private:
  std::string m_path;
};

Bytes readBytes(const std::string& path);
void writeBytes(const std::string& path, const Bytes& bytes);

}  // namespace gxtest

#endif
