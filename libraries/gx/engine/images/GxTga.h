#ifndef GX_IMAGES_GXTGA_H
#define GX_IMAGES_GXTGA_H

#include <cstddef>

namespace gx {

/// Outcome of a TGA load.
enum GxTgaStatus {
  kGxTgaOk = 0,
  kGxTgaShortData = 2,        ///< pixel data shorter than the header promises
  kGxTgaColorMapped = 3,      ///< colour-mapped images are not read
  kGxTgaBadHeader = 4,        ///< header too short or with impossible values, or out of memory
  kGxTgaUnsupportedType = 5,  ///< any type other than true colour, grey and run-length true colour
};

/// A TGA picture as the tile-map atlas reads it: rows bottom-up, R, G, B(, A) from 24 bits on.
struct TgaImage {
  int status;
  unsigned char type;        ///< header byte 2
  unsigned char pixelDepth;  ///< bits per pixel, header byte 16
  short width;
  short height;
  unsigned char* imageData;  ///< malloc'ed, width × height × pixelDepth / 8 bytes; null on failure
  int flipped;               ///< 0 once loaded: rows always come back bottom-up
};

/// Reads a TGA file through the file utilities; null when the file cannot be read. Check `status`.
TgaImage* tgaLoad(const char* fileName);
/// Reads a TGA from memory; never null except when out of memory. Check `status`.
TgaImage* tgaLoadBuffer(const unsigned char* data, size_t length);
/// Frees the pixels and the record; null does nothing.
void tgaDestroy(TgaImage* image);

}  // namespace gx

#endif
