/*
 * Loads a PVR file, inflating it if needed, and cuts its data into mipmap levels for upload. Each
 * version has its own reader, which checks the header and turns the format code into a row of
 * `kFormats`; both then hand over to `cutLevels()`, which walks the levels from the largest down.
 * Levels are slices of the input, not copies, so the buffer behind them has to live as long as the
 * `GxPVRContents` is used. GPU support narrows the accepted formats, so one device can refuse a
 * file that another takes.
 */
#include "textures/GxPVRContainer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/GxLog.h"
#include "files/GxFileUtils.h"
#include "files/GxZipUtils.h"
#include "textures/GxTextureBits.h"

namespace gx {

namespace {

constexpr size_t kPVRContainerHeaderSize = 52;
constexpr uint32_t kVersion3 = 0x03525650;
constexpr uint32_t kNoGL = 0xFFFFFFFF;

// Used as an index into `kFormats`, so both lists have to keep the same order.
enum FormatRow {
  kBGRA8888,
  kRGBA8888,
  kRGBA4444,
  kRGB5A1,
  kRGB565,
  kRGB888,
  kA8,
  kI8,
  kAI88,
  kPVRTC2RGBA,
  kPVRTC4RGBA,
  kPVRTC2RGB,
  kPVRTC4RGB
};

// Compressed rows have no pixel format or type because `glCompressedTexImage2D` takes neither.
// `formatInfo` points at these rows, which live as long as the process.
const GxPVRPixelFormatInfo kFormats[] = {
    {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true, kGxTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kGxTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kGxTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kGxTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kGxTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kGxTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kGxTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kGxTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kGxTexture2DPixelFormat_AI88},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kNoGL, kNoGL, 2, true, true, kGxTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kNoGL, kNoGL, 4, true, true, kGxTexture2DPixelFormat_PVRTC4},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kNoGL, kNoGL, 2, true, false, kGxTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kNoGL, kNoGL, 4, true, false, kGxTexture2DPixelFormat_PVRTC4},
};

struct Version2Row {
  uint32_t code;
  FormatRow row;
};

// Searched in this order; the PVRTC rows only when the GPU takes PVRTC.
constexpr Version2Row kVersion2Table[] = {
    {0x1A, kBGRA8888}, {0x12, kRGBA8888}, {0x10, kRGBA4444}, {0x11, kRGB5A1},     {0x13, kRGB565},     {0x15, kRGB888},
    {0x1B, kA8},       {0x16, kI8},       {0x17, kAI88},     {0x18, kPVRTC2RGBA}, {0x19, kPVRTC4RGBA},
};
// Number of rows dropped from the end of the table without PVRTC support, so the PVRTC rows have
// to stay last.
constexpr size_t kVersion2PVRTCRows = 2;

struct Version3Row {
  uint64_t code;
  FormatRow row;
};

constexpr Version3Row kVersion3Table[] = {
    {0x0808080861726762ULL, kBGRA8888},
    {0x0808080861626772ULL, kRGBA8888},
    {0x0404040461626772ULL, kRGBA4444},
    {0x0105050561626772ULL, kRGB5A1},
    {0x0005060500626772ULL, kRGB565},
    {0x0008080800626772ULL, kRGB888},
    {0x0000000800000061ULL, kA8},
    {0x000000080000006CULL, kI8},
    {0x000008080000616CULL, kAI88},
    {0, kPVRTC2RGB},
    {1, kPVRTC2RGBA},
    {2, kPVRTC4RGB},
    {3, kPVRTC4RGBA},
};
constexpr size_t kVersion3PVRTCRows = 4;

uint64_t readU64(const unsigned char* p) { return uint64_t(gxReadU32LE(p)) | (uint64_t(gxReadU32LE(p + 4)) << 32); }

/// Bytes of one level as the file lays it out: whole blocks, at least 2 × 2 of them.
uint64_t levelSize(const GxPVRPixelFormatInfo& info, uint32_t width, uint32_t height) {
  // A PVRTC block takes 8 bytes in both depths: 32 pixels x 2 bits or 16 pixels x 4 bits. A 16 x
  // 16 level at 4 bits is 4 x 4 blocks, or 128 bytes. Uncompressed formats count a pixel as a
  // block.
  uint64_t blockSize = 1;
  uint64_t across = width;
  uint64_t down = height;
  if (info.compressed && info.bpp == 2) {
    blockSize = 32;
    across = width / 8;
    down = height / 4;
  } else if (info.compressed) {
    blockSize = 16;
    across = width / 4;
    down = height / 4;
  }
  // The minimum holds for uncompressed levels too: 1 x 1 in RGBA8888 gives 2 x 2 x 4 = 16 bytes,
  // though the upload needs 4.
  if (across < 2) across = 2;
  if (down < 2) down = 2;
  return across * down * (blockSize * info.bpp / 8);
}

/// Bytes GL reads for a level: the whole block layout when compressed, else packed pixels.
uint64_t uploadSize(const GxPVRPixelFormatInfo& info, uint32_t width, uint32_t height) {
  if (info.compressed) return levelSize(info, width, height);
  return uint64_t(width) * height * info.bpp / 8;
}

/// Records levels from `offset` up to `end`, each cut to the bytes left; refuses a level too
/// short for its upload.
bool cutLevels(const unsigned char* data, size_t offset, size_t end, unsigned maxLevels, bool whileData,
               const GxTextureFormatSupport& gpu, GxPVRContents& out) {
  uint32_t width = out.width;
  uint32_t height = out.height;
  // Version 2 goes on until the data is used up, version 3 for the number of levels in its header.
  for (unsigned level = 0; whileData ? offset < end : level < maxLevels; ++level) {
    if (level == kGxPVRMipmapMax) {
      GX_ASSERT(false, "TexturePVR: Maximum number of mipmaps reached. Increase the GX_PVRMIPMAP_MAX value");
      break;
    }
    if (out.formatInfo == &kFormats[kBGRA8888] && !gpu.supportsBGRA8888()) {
      engineLog("gx: TexturePVR. BGRA8888 not supported on this device");
      return false;
    }
    uint64_t size = levelSize(*out.formatInfo, width, height);
    const size_t left = end - offset;
    // A last 1 x 1 RGBA8888 level with 4 bytes left is cut from 16 to 4 and still accepted, as the
    // upload needs no more. The cut also keeps `offset` from passing `end`, so `left` can't wrap;
    // callers have to start with `offset` no greater than `end`.
    if (size > left) size = left;
    const uint64_t needed = uploadSize(*out.formatInfo, width, height);
    if (size < needed) {
      engineLog("gx: TexturePVR: mipmap level %u holds %llu bytes but needs %llu", level,
                static_cast<unsigned long long>(size), static_cast<unsigned long long>(needed));
      return false;
    }
    out.mipmaps[level] = {data + offset, uint32_t(size)};
    out.numberOfMipmaps = level + 1;
    offset += size_t(size);
    // Each side halves rounded down and stops at 1: 5 x 2 is followed by 2 x 1 and 1 x 1.
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
  return true;
}

}  // namespace

GxPVRFileData::~GxPVRFileData() { clear(); }

void GxPVRFileData::clear() {
  if (m_malloced) {
    std::free(m_bytes);
  } else {
    delete[] m_bytes;
  }
  m_bytes = nullptr;
  m_length = 0;
}

bool GxPVRFileData::load(const char* path) {
  // Frees the previous bytes, so pointers from an earlier `data()` and levels cut from them become
  // invalid.
  clear();
  if (!path) return false;
  std::string lower = path;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The lower-cased copy only picks the reader; the path is passed on with its own case.
  if (lower.find(".gxz") != std::string::npos || lower.find(".gz") != std::string::npos) {
    unsigned char* bytes = nullptr;
    const int length = lower.find(".gxz") != std::string::npos ? ZipUtils::inflateGXZFile(path, &bytes)
                                                               : ZipUtils::inflateGZipFile(path, &bytes);
    // Taken over before the failure test, so `clear()` also frees a buffer handed back along with
    // a negative length.
    m_bytes = bytes;
    m_malloced = true;
    if (length < 0 || !bytes) {
      clear();
      return false;
    }
    m_length = size_t(length);
    return true;
  }
  unsigned long length = 0;
  m_bytes = GxFileUtils::sharedFileUtils()->getFileData(path, "rb", &length);
  m_malloced = false;
  m_length = m_bytes ? size_t(length) : 0;
  return m_bytes != nullptr;
}

bool gxReadPVRv2(const unsigned char* data, size_t length, const GxTextureFormatSupport& gpu, GxPVRContents& out) {
  // Leaves without a message so that `gxReadPVR()` can try version 3.
  if (!data || length < kPVRContainerHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0) return false;
  const uint32_t flags = gxReadU32LE(data + 16);
  const uint32_t height = gxReadU32LE(data + 4);
  const uint32_t width = gxReadU32LE(data + 8);
  const uint32_t dataLength = gxReadU32LE(data + 20);
  if (flags & 0x10000) engineLog("gx: WARNING: Image is flipped. Regenerate it using PVRTexTool");
  if (!gpu.supportsNPOT() && (!gxIsPowerOfTwo(width) || !gxIsPowerOfTwo(height))) {
    engineLog("gx: ERROR: Loading an NPOT texture (%dx%d) but is not supported on this device", int(width),
              int(height));
    return false;
  }
  const uint32_t code = flags & 0xFF;
  const size_t rows =
      sizeof(kVersion2Table) / sizeof(kVersion2Table[0]) - (gpu.supportsPVRTC() ? 0 : kVersion2PVRTCRows);
  const GxPVRPixelFormatInfo* info = nullptr;
  for (size_t i = 0; i < rows && !info; ++i) {
    if (kVersion2Table[i].code == code) info = &kFormats[kVersion2Table[i].row];
  }
  if (!info) {
    engineLog("gx: WARNING: Unsupported PVR Pixel Format: 0x%2x. Re-encode it with a OpenGL pixel format variant",
              code);
    return false;
  }
  // The length test at the top keeps this subtraction from wrapping: a 100-byte file may claim up
  // to 48 data bytes.
  if (dataLength > length - kPVRContainerHeaderSize) {
    engineLog("gx: TexturePVR: data length %u runs past the end of the file (%zu bytes)", dataLength, length);
    return false;
  }
  // Reset only after the header has passed, but a failure in `cutLevels()` can leave some levels
  // in `out`, so its contents count only when the result is true.
  out = GxPVRContents();
  out.width = width;
  out.height = height;
  out.hasAlpha = gxReadU32LE(data + 40) != 0;
  out.pixelFormat = info->pixelFormat;
  out.formatInfo = info;
  return cutLevels(data, kPVRContainerHeaderSize, kPVRContainerHeaderSize + dataLength, 0, true, gpu, out);
}

bool gxReadPVRv3(const unsigned char* data, size_t length, const GxTextureFormatSupport& gpu, GxPVRContents& out) {
  if (!data || length < kPVRContainerHeaderSize) {
    engineLog("gx: TexturePVR: file too short (%zu bytes)", data ? length : 0);
    return false;
  }
  if (gxReadU32LE(data) != kVersion3) {
    engineLog("gx: WARNING: pvr file version mismatch");
    return false;
  }
  const uint64_t code = readU64(data + 8);
  const size_t rows =
      sizeof(kVersion3Table) / sizeof(kVersion3Table[0]) - (gpu.supportsPVRTC() ? 0 : kVersion3PVRTCRows);
  const GxPVRPixelFormatInfo* info = nullptr;
  for (size_t i = 0; i < rows && !info; ++i) {
    if (kVersion3Table[i].code == code) info = &kFormats[kVersion3Table[i].row];
  }
  if (!info) {
    engineLog("gx: WARNING: unsupported pvr pixelformat: %lx", static_cast<unsigned long>(code));
    return false;
  }
  const uint32_t metadataLength = gxReadU32LE(data + 48);
  // The levels start behind the metadata, so its length has to fit in the file before it is added
  // to the offset.
  if (metadataLength > length - kPVRContainerHeaderSize) {
    engineLog("gx: TexturePVR: metadata length %u runs past the end of the file (%zu bytes)", metadataLength, length);
    return false;
  }
  out = GxPVRContents();
  out.hasAlpha = info->alpha;
  out.forcePremultipliedAlpha = true;
  out.hasPremultipliedAlpha = (gxReadU32LE(data + 4) & 0x2) != 0;
  out.pixelFormat = info->pixelFormat;
  out.formatInfo = info;
  out.height = gxReadU32LE(data + 24);
  out.width = gxReadU32LE(data + 28);
  uint32_t levels = gxReadU32LE(data + 44);
  // Lowering the count to 16 makes the loop in `cutLevels()` end by its count, without reaching
  // its own limit test.
  if (levels > kGxPVRMipmapMax - 1) {
    GX_ASSERT(false, "TexturePVR: Maximum number of mimpaps reached. Increate the GX_PVRMIPMAP_MAX value");
    if (levels > kGxPVRMipmapMax) levels = kGxPVRMipmapMax;
  }
  return cutLevels(data, kPVRContainerHeaderSize + metadataLength, length, levels, false, gpu, out);
}

// A version 2 file that was refused goes to the version 3 reader as well, which can add a second
// message to the log.
bool gxReadPVR(const unsigned char* data, size_t length, const GxTextureFormatSupport& gpu, GxPVRContents& out) {
  return gxReadPVRv2(data, length, gpu, out) || gxReadPVRv3(data, length, gpu, out);
}

}  // namespace gx
