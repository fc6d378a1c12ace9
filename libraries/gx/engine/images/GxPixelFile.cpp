/*
 * Reads and writes pictures stored as raw RGBA pixels behind a 20-byte header. The header check
 * needs only a prefix of the file plus its full length, so a picture's size can be learned without
 * loading its pixels. The whole-file reader runs the same check and then just sets a pointer, so a
 * view is usable only while the bytes it was read from live.
 */
#include "images/GxPixelFile.h"

#include <cstring>

#include "base/GxLog.h"
#include "images/GxImageCodecs.h"

namespace gx {

// Like PNG's: a high first byte and a line ending catch files mangled as text.
const unsigned char kGxPixelFileMagic[8] = {0x89, 'G', 'X', 'P', '\r', '\n', 0x1a, '\n'};

namespace {

constexpr unsigned kPremultipliedFlag = 1u;
constexpr char kPngEnding[] = ".png";
constexpr char kPixelEnding[] = ".pixels";

// Built byte by byte, so neither alignment nor the host's byte order matters: 00 01 00 00 gives
// 256.
unsigned readWord(const unsigned char* bytes) {
  return unsigned(bytes[0]) | unsigned(bytes[1]) << 8 | unsigned(bytes[2]) << 16 | unsigned(bytes[3]) << 24;
}

void appendWord(std::vector<unsigned char>& out, unsigned value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

}  // namespace

bool gxIsPixelFile(const unsigned char* data, size_t length) {
  return data && length >= sizeof(kGxPixelFileMagic) &&
         std::memcmp(data, kGxPixelFileMagic, sizeof(kGxPixelFileMagic)) == 0;
}

bool gxReadPixelFileHeader(const unsigned char* data, size_t length, size_t fileLength, GxPixelFileView& out) {
  // The prefix length guards the reads up to byte 19; the file length keeps the subtraction
  // further down from wrapping.
  if (!gxIsPixelFile(data, length) || length < kGxPixelFileHeaderSize || fileLength < kGxPixelFileHeaderSize) {
    engineLog("gx: pixel file of %zu bytes has no header", fileLength);
    return false;
  }
  const unsigned width = readWord(data + 8);
  const unsigned height = readWord(data + 12);
  const unsigned flags = readWord(data + 16);
  if (width == 0 || height == 0 || !gxCheckImageSize(width, height, "pixel file")) return false;
  // A file with a flag bit this reader does not know is refused rather than shown wrongly.
  if ((flags & ~kPremultipliedFlag) != 0) {
    engineLog("gx: pixel file has unknown flags %#x", flags);
    return false;
  }
  // Both sides are bounded by the size check above: no overflow.
  if (fileLength - kGxPixelFileHeaderSize != size_t(width) * size_t(height) * 4) {
    engineLog("gx: pixel file of %zu bytes does not hold %ux%u pixels", fileLength, width, height);
    return false;
  }
  out.width = int(width);
  out.height = int(height);
  out.premultiplied = (flags & kPremultipliedFlag) != 0;
  out.pixels = nullptr;
  return true;
}

bool gxReadPixelFile(const unsigned char* data, size_t length, GxPixelFileView& out) {
  if (!gxReadPixelFileHeader(data, length, length, out)) return false;
  out.pixels = data + kGxPixelFileHeaderSize;
  return true;
}

void gxWritePixelFile(const unsigned char* rgba, int width, int height, bool premultiplied,
                      std::vector<unsigned char>& out) {
  out.insert(out.end(), kGxPixelFileMagic, kGxPixelFileMagic + sizeof(kGxPixelFileMagic));
  appendWord(out, unsigned(width));
  appendWord(out, unsigned(height));
  appendWord(out, premultiplied ? kPremultipliedFlag : 0u);
  // Nothing is checked here: `rgba` must hold width × height × 4 bytes.
  out.insert(out.end(), rgba, rgba + size_t(width) * size_t(height) * 4);
}

std::string gxPixelFilePathFor(const std::string& pngPath) {
  const size_t ending = sizeof(kPngEnding) - 1;
  // The match is case-sensitive, and `<=` also refuses a bare ".png" with no name before it.
  if (pngPath.size() <= ending || pngPath.compare(pngPath.size() - ending, ending, kPngEnding) != 0) return {};
  return pngPath.substr(0, pngPath.size() - ending) + kPixelEnding;
}

}  // namespace gx
