#ifndef GX_IMAGES_GXPIXELFILE_H
#define GX_IMAGES_GXPIXELFILE_H

#include <cstddef>
#include <string>
#include <vector>

namespace gx {

/// A picture stored as the pixels a decoder gave for it, so that loading it is a copy: an
/// 8-byte magic, width, height and flags (32-bit little-endian each), then exactly
/// width × height RGBA pixels, rows top to bottom. Written at build time beside each PNG of the
/// game's resources.
constexpr size_t kGxPixelFileHeaderSize = 20;
extern const unsigned char kGxPixelFileMagic[8];

/// The pixels of a pixel file, pointing into the bytes it was read from.
struct GxPixelFileView {
  int width = 0;
  int height = 0;
  bool premultiplied = false;
  const unsigned char* pixels = nullptr;
};

/// True when the bytes start with the pixel file magic.
bool gxIsPixelFile(const unsigned char* data, size_t length);
/// Reads the header from the first `length` bytes of a file of `fileLength` bytes and checks that
/// the pixels fill the rest of the file exactly; false (with one log line) on anything else. The
/// view's pixels stay null.
bool gxReadPixelFileHeader(const unsigned char* data, size_t length, size_t fileLength, GxPixelFileView& out);
/// The same for a whole file in memory; the view's pixels point into `data`.
bool gxReadPixelFile(const unsigned char* data, size_t length, GxPixelFileView& out);
/// Appends a pixel file of `width` × `height` RGBA pixels to `out`.
void gxWritePixelFile(const unsigned char* rgba, int width, int height, bool premultiplied,
                      std::vector<unsigned char>& out);
/// The pixel file that stands for a ".png" path (the same name ending in ".pixels"); empty for
/// any other path.
std::string gxPixelFilePathFor(const std::string& pngPath);

}  // namespace gx

#endif
