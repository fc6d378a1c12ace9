#ifndef GX_IMAGES_GXIMAGE_H
#define GX_IMAGES_GXIMAGE_H

#include <cstdint>

#include "base/GxObject.h"

namespace gx {

/// A decoded bitmap: rows top to bottom, 4 bytes per pixel (R, G, B, A), no row padding.
class GxImage : public GxObject {
 public:
  /// Image kinds; 4 has no name and is decoded like the platform kinds.
  enum EImageFormat {
    kFmtJpg = 0,
    kFmtPng = 1,
    kFmtTiff = 2,
    kFmtWebp = 3,
    kFmtRawData = 5,
    kFmtUnKnown = 6,
  };

  /// Text alignment codes: high nibble vertical (1 top, 3 centre, 2 bottom), low nibble
  /// horizontal (1 left, 3 centre, 2 right).
  enum ETextAlign {
    kAlignCenter = 0x33,
    kAlignTop = 0x13,
    kAlignTopRight = 0x12,
    kAlignRight = 0x32,
    kAlignBottomRight = 0x22,
    kAlignBottom = 0x23,
    kAlignBottomLeft = 0x21,
    kAlignLeft = 0x31,
    kAlignTopLeft = 0x11,
  };

  GxImage() = default;
  ~GxImage() override;

  virtual unsigned short getWidth() const { return m_width; }
  virtual unsigned short getHeight() const { return m_height; }
  virtual int getBitsPerComponent() const { return m_bitsPerComponent; }
  /// 4 for images from the platform decoder, 1 for rendered text, 0 otherwise.
  virtual int getChannelCount() const { return m_channelHint; }

  unsigned char* getData() { return m_data; }
  /// Pixel count (width × height), not a byte count.
  int getDataLen() const { return int(m_width) * int(m_height); }
  bool hasAlpha() const { return m_hasAlpha; }
  bool isPremultipliedAlpha() const { return m_preMulti; }
  /// Marks the pixels as premultiplied (e.g. read back from a render target), so saving
  /// restores straight alpha.
  void setPremultipliedAlpha(bool premultiplied) { m_preMulti = premultiplied; }

  /// Reads the whole file (looked up by the file utilities) and decodes it; false when it is
  /// missing, empty or not decodable.
  bool initWithImageFile(const char* path, EImageFormat kind = kFmtPng);
  /// The same, for worker threads: the path goes to the file reader as it is.
  bool initWithImageFileThreadSafe(const char* path, EImageFormat kind = kFmtPng);
  /// Reads a pixel file (GxPixelFile.h) straight into the image's pixels; false when it is
  /// missing or damaged. Safe on worker threads.
  bool initWithPixelFile(const char* path);
  /// Decodes `length` bytes. Kind 3 is WebP; kind 5 copies raw RGBA of width × height (false
  /// when `length` is shorter); any other kind is recognised from the bytes (PNG, JPEG, TIFF, pixel file).
  /// Pictures with alpha from PNG and TIFF come back premultiplied. A second init frees the
  /// pixels of the first.
  bool initWithImageData(const void* data, long length, EImageFormat kind = kFmtUnKnown, int width = 0, int height = 0,
                         int bitsPerComponent = 8);
  /// Renders white text whose alpha carries the glyphs; `outline` is a pixel count.
  bool initWithString(const char* text, int width = 0, int height = 0, ETextAlign align = kAlignCenter,
                      const char* fontName = nullptr, int size = 0, int outline = 0);
  /// PNG when the path contains ".png", else JPEG; PNG keeps alpha (straight) unless `toRGB`.
  /// Written to a temporary file, flushed and renamed into place; false when any step fails
  /// (the previous file is then untouched).
  bool saveToFile(const char* path, bool toRGB = true);

 private:
  bool adoptPixels(unsigned char* pixels, int width, int height, bool premultiplied, int channelHint);

  unsigned short m_width = 0;
  unsigned short m_height = 0;
  int m_bitsPerComponent = 0;
  int m_channelHint = 0;
  unsigned char* m_data = nullptr;  ///< owned, array-allocated
  bool m_hasAlpha = false;
  bool m_preMulti = false;
};

/// Process-wide flag that game code saves, clears and restores around its texture loading.
void setImageLoadFlag(bool value);
bool getImageLoadFlag();

}  // namespace gx

#endif
