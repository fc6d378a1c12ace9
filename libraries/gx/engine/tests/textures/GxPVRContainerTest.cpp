/*
 * Checks gx::gxReadPVR on version 2 and version 3 files built in memory, then GxPVRFileData on
 * files written to disk. The pvr2 and pvr3 helpers lay out the two 52-byte headers, and read runs
 * the parser and keeps its result, contents and log together. A FakeTextureSupport stands for the
 * GPU, so a test can switch a capability on or off without a GL context. The log is compared as
 * closely as the result, because the wording of warnings and errors is part of what these tests
 * hold fixed.
 */
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "../images/ImageFixtures.h"
#include "FakeTextureSupport.h"
#include "GxTestSupport.h"
#include "textures/GxPVRContainer.h"

namespace {

using gxtest::Bytes;
using gxtest::FakeTextureSupport;

// Writes little-endian, low byte first. The four bytes at offset must already exist in out.
void putU32PVRContainer(Bytes& out, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[offset + size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
}

/// A version 2 file: header, then `payload` bytes of pixel data (`dataLength` as declared).
Bytes pvr2(uint32_t width, uint32_t height, uint32_t flags, uint32_t dataLength, size_t payload,
           uint32_t alphaMask = 0xFF) {
  // The fill value covers the pixel data and also the header words not written below, so the
  // parser must not depend on those being zero.
  Bytes out(52 + payload, 0x5A);
  putU32PVRContainer(out, 0, 52);
  // Height comes before width in both versions of the header.
  putU32PVRContainer(out, 4, height);
  putU32PVRContainer(out, 8, width);
  putU32PVRContainer(out, 12, 0);
  putU32PVRContainer(out, 16, flags);
  // Kept apart from payload so that a test can declare more data than the file holds.
  putU32PVRContainer(out, 20, dataLength);
  putU32PVRContainer(out, 24, 32);
  putU32PVRContainer(out, 40, alphaMask);
  out[44] = 'P';
  out[45] = 'V';
  out[46] = 'R';
  out[47] = '!';
  putU32PVRContainer(out, 48, 1);
  return out;
}

constexpr uint64_t kRGBA8888v3 = 0x0808080861626772ULL;

/// A version 3 file: header, `metadata` bytes, then `payload` bytes.
Bytes pvr3(uint32_t width, uint32_t height, uint64_t format, uint32_t mipmaps, uint32_t metadata, size_t payload,
           uint32_t flags = 0) {
  Bytes out(52 + metadata + payload, 0);
  // In file order these bytes are 'P', 'V', 'R', 3, so the version is the byte at index 3.
  putU32PVRContainer(out, 0, 0x03525650);
  putU32PVRContainer(out, 4, flags);
  // The 64-bit format is stored as two words, low half first.
  putU32PVRContainer(out, 8, uint32_t(format));
  putU32PVRContainer(out, 12, uint32_t(format >> 32));
  putU32PVRContainer(out, 24, height);
  putU32PVRContainer(out, 28, width);
  putU32PVRContainer(out, 32, 1);
  putU32PVRContainer(out, 36, 1);
  putU32PVRContainer(out, 40, 1);
  putU32PVRContainer(out, 44, mipmaps);
  // The metadata length sits in the last header word. Pixel data begins at 52 + metadata.
  putU32PVRContainer(out, 48, metadata);
  return out;
}

// What one parse gave. The mipmap addresses in contents point into the bytes that were parsed, so
// they can be used only while those bytes live.
struct Read {
  bool ok;
  gx::GxPVRContents contents;
  std::string log;
};

// The default gpu has no PVRTC, which the refusals below rely on. When bytes is a temporary, as in
// many calls here, a test may look at lengths and flags afterwards but must not follow a mipmap
// address.
Read read(const Bytes& bytes, const FakeTextureSupport& gpu = FakeTextureSupport()) {
  Read result{false, {}, {}};
  result.log =
      gxtest::captureStdout([&] { result.ok = gx::gxReadPVR(bytes.data(), bytes.size(), gpu, result.contents); });
  return result;
}

TEST(GxPVRContainerTest, Version2LevelsAreCutFromTheData) {
  // Levels of 4 x 4, 2 x 2 and 1 x 1 pixels at 4 bytes each: 64 + 16 + 4 = 84. The header's own
  // mipmap field is 0, so the three levels come from the data length.
  const Bytes file = pvr2(4, 4, 0x12, 64 + 16 + 4, 84);
  const Read r = read(file);
  ASSERT_TRUE(r.ok) << r.log;
  EXPECT_EQ(r.log, "");
  EXPECT_EQ(r.contents.width, 4u);
  EXPECT_EQ(r.contents.pixelFormat, gx::kGxTexture2DPixelFormat_RGBA8888);
  EXPECT_TRUE(r.contents.hasAlpha);
  EXPECT_FALSE(r.contents.forcePremultipliedAlpha);
  ASSERT_EQ(r.contents.numberOfMipmaps, 3u);
  EXPECT_EQ(r.contents.mipmaps[0].address, file.data() + 52);
  EXPECT_EQ(r.contents.mipmaps[0].length, 64u);
  EXPECT_EQ(r.contents.mipmaps[1].address, file.data() + 52 + 64);
  EXPECT_EQ(r.contents.mipmaps[1].length, 16u);
  // The last level is counted as 2 × 2 pixels and cut to the 4 bytes left.
  EXPECT_EQ(r.contents.mipmaps[2].length, 4u);
}

TEST(GxPVRContainerTest, Version2FormatsAndAlphaMask) {
  struct Case {
    uint32_t code;
    gx::GxTexture2DPixelFormat format;
    uint32_t bytes;
  };
  const Case cases[] = {
      {0x1A, gx::kGxTexture2DPixelFormat_RGBA8888, 64}, {0x10, gx::kGxTexture2DPixelFormat_RGBA4444, 32},
      {0x11, gx::kGxTexture2DPixelFormat_RGB5A1, 32},   {0x13, gx::kGxTexture2DPixelFormat_RGB565, 32},
      {0x15, gx::kGxTexture2DPixelFormat_RGB888, 48},   {0x1B, gx::kGxTexture2DPixelFormat_A8, 16},
      {0x16, gx::kGxTexture2DPixelFormat_I8, 16},       {0x17, gx::kGxTexture2DPixelFormat_AI88, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A zero alpha mask must give hasAlpha false even for formats with an alpha channel. The byte
    // count is 16 pixels times the pixel size, for example 48 for the 3 bytes of RGB888, so
    // exactly one level results.
    const Read r = read(pvr2(4, 4, c.code, c.bytes, c.bytes, 0));
    ASSERT_TRUE(r.ok) << r.log;
    EXPECT_EQ(r.contents.pixelFormat, c.format);
    EXPECT_EQ(r.contents.mipmaps[0].length, c.bytes);
    EXPECT_FALSE(r.contents.hasAlpha);
  }
}

TEST(GxPVRContainerTest, FlippedVersion2StillLoadsAfterAWarning) {
  // The flip flag lies above the format code in the same word. It must neither disturb the format
  // lookup nor refuse the file.
  const Read r = read(pvr2(2, 2, 0x12 | 0x10000, 16, 16));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.log, "Gx: gx: WARNING: Image is flipped. Regenerate it using PVRTexTool\n");
}

TEST(GxPVRContainerTest, PVRTCNeedsGpuSupportAndTwoByTwoBlocks) {
  FakeTextureSupport powerVR;
  powerVR.pvrtc = true;
  // A 4 x 4 picture is a single PVRTC4 block of 8 bytes, but at least 2 x 2 blocks are counted,
  // giving 4 x 8 = 32 bytes.
  const Read r = read(pvr2(4, 4, 0x19, 32, 32), powerVR);
  ASSERT_TRUE(r.ok) << r.log;
  EXPECT_EQ(r.contents.pixelFormat, gx::kGxTexture2DPixelFormat_PVRTC4);
  EXPECT_EQ(r.contents.mipmaps[0].length, 32u);

  // The same bytes with the default support must be refused, so the outcome depends on the GPU
  // alone.
  const Read mesa = read(pvr2(4, 4, 0x19, 32, 32));
  EXPECT_FALSE(mesa.ok);
  EXPECT_NE(mesa.log.find("gx: WARNING: Unsupported PVR Pixel Format: 0x19. Re-encode it with a OpenGL pixel "
                          "format variant"),
            std::string::npos);

  // Version 3 has its own format numbers: 3 here is refused or accepted by the same PVRTC
  // capability. 8 x 8 pixels are 2 x 2 blocks, again 32 bytes.
  const Read v3 = read(pvr3(8, 8, 3, 1, 0, 32));
  EXPECT_FALSE(v3.ok);
  EXPECT_EQ(v3.log, "Gx: gx: WARNING: unsupported pvr pixelformat: 3\n");
  const Read v3PowerVR = read(pvr3(8, 8, 3, 1, 0, 32), powerVR);
  ASSERT_TRUE(v3PowerVR.ok) << v3PowerVR.log;
  EXPECT_TRUE(v3PowerVR.contents.hasAlpha);
}

TEST(GxPVRContainerTest, Version2Refusals) {
  FakeTextureSupport noNPOT;
  noNPOT.npot = false;
  FakeTextureSupport noBGRA;
  noBGRA.bgra = false;
  struct Case {
    const char* name;
    Bytes file;
    FakeTextureSupport gpu;
    const char* message;
  };
  const Case cases[] = {
      {"npot", pvr2(3, 4, 0x12, 48, 48), noNPOT,
       "gx: ERROR: Loading an NPOT texture (3x4) but is not supported on this device"},
      {"unknown format", pvr2(4, 4, 0x42, 64, 64), {}, "Unsupported PVR Pixel Format: 0x42"},
      {"bgra", pvr2(4, 4, 0x1A, 64, 64), noBGRA, "gx: TexturePVR. BGRA8888 not supported on this device"},
      {"data length past the end",
       pvr2(4, 4, 0x12, 64, 63),
       {},
       "gx: TexturePVR: data length 64 runs past the end of the file (115 bytes)"},
      {"level shorter than its pixels",
       pvr2(4, 4, 0x12, 40, 40),
       {},
       "gx: TexturePVR: mipmap level 0 holds 40 bytes but needs 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = read(c.file, c.gpu);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.log.find(c.message), std::string::npos) << r.log;
  }
}

TEST(GxPVRContainerTest, EmptyFilesLoadWithoutLevels) {
  // No data is a success with zero levels, not a failure. Callers must therefore check
  // numberOfMipmaps before they use mipmaps[0].
  const Read v2 = read(pvr2(4, 4, 0x12, 0, 0));
  EXPECT_TRUE(v2.ok);
  EXPECT_EQ(v2.contents.numberOfMipmaps, 0u);
  const Read v3 = read(pvr3(4, 4, kRGBA8888v3, 0, 0, 0));
  EXPECT_TRUE(v3.ok);
  EXPECT_EQ(v3.contents.numberOfMipmaps, 0u);
}

TEST(GxPVRContainerTest, Version3SkipsMetadataAndReadsFlags) {
  // Two levels, 8 bytes of metadata and the premultiplied flag 0x2. Pixels start at 52 + 8 = 60.
  const Bytes file = pvr3(2, 2, kRGBA8888v3, 2, 8, 16 + 4, 0x2);
  const Read r = read(file);
  ASSERT_TRUE(r.ok) << r.log;
  EXPECT_TRUE(r.contents.forcePremultipliedAlpha);
  EXPECT_TRUE(r.contents.hasPremultipliedAlpha);
  EXPECT_TRUE(r.contents.hasAlpha);
  EXPECT_EQ(r.contents.width, 2u);
  ASSERT_EQ(r.contents.numberOfMipmaps, 2u);
  EXPECT_EQ(r.contents.mipmaps[0].address, file.data() + 60);
  EXPECT_EQ(r.contents.mipmaps[0].length, 16u);
  EXPECT_EQ(r.contents.mipmaps[1].length, 4u);

  // Without the flag premultiplied alpha must be off, and a format without alpha must clear
  // hasAlpha. 2 x 2 pixels of 3 bytes are the 12 bytes given.
  const Read plain = read(pvr3(2, 2, 0x0008080800626772ULL, 1, 0, 12));
  ASSERT_TRUE(plain.ok);
  EXPECT_FALSE(plain.contents.hasPremultipliedAlpha);
  EXPECT_FALSE(plain.contents.hasAlpha);
  EXPECT_EQ(plain.contents.pixelFormat, gx::kGxTexture2DPixelFormat_RGB888);
}

TEST(GxPVRContainerTest, Version3Refusals) {
  Bytes wrongVersion = pvr3(2, 2, kRGBA8888v3, 1, 0, 16);
  // Changes only the version byte, leaving the "PVR" before it intact.
  wrongVersion[3] = 4;
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  const Case cases[] = {
      {"short file", Bytes(51, 0), "gx: TexturePVR: file too short (51 bytes)"},
      {"version", wrongVersion, "gx: WARNING: pvr file version mismatch"},
      {"pixel format", pvr3(2, 2, 0x1234, 1, 0, 16), "gx: WARNING: unsupported pvr pixelformat: 1234"},
      {"metadata past the end", pvr3(2, 2, kRGBA8888v3, 1, 0, 16), nullptr},
      {"levels missing", pvr3(4, 4, kRGBA8888v3, 2, 0, 64),
       "gx: TexturePVR: mipmap level 1 holds 0 bytes but needs 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = c.file;
    // Only 16 bytes follow the header, so a metadata length of 17 passes the end of the 52 + 16 =
    // 68 byte file by one.
    if (!c.message) putU32PVRContainer(file, 48, 17);
    const Read r = read(file);
    EXPECT_FALSE(r.ok);
    const std::string message =
        c.message ? c.message : "gx: TexturePVR: metadata length 17 runs past the end of the file (68 bytes)";
    EXPECT_NE(r.log.find(message), std::string::npos) << r.log;
  }
}

TEST(GxPVRContainerTest, Version3MipmapCountIsCutToSixteen) {
  // The header asks for 20 levels. The payload has 4 bytes for each of the 16 that are kept, since
  // a 1 x 1 level is counted as 2 x 2 one-byte pixels, so the cut must come before level 16 is
  // measured.
  const Read r = read(pvr3(1, 1, 0x0000000800000061ULL, 20, 0, 16 * 4));
  ASSERT_TRUE(r.ok) << r.log;
  EXPECT_EQ(r.contents.numberOfMipmaps, 16u);
  EXPECT_NE(r.log.find("Maximum number of mimpaps reached"), std::string::npos);
}

TEST(GxPVRContainerTest, FilesAreReadPlainOrInflated) {
  gxtest::TempFolder folder;
  const Bytes file = pvr2(2, 2, 0x12, 16, 16);
  const std::string plain = folder.file("map.pvr");
  gxtest::writeBytes(plain, file);
  const std::string zipped = folder.file("map.PVR.GZ");
  gzFile gz = gzopen(zipped.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  gzwrite(gz, file.data(), unsigned(file.size()));
  // Closing flushes the compressed data, so it must come before the load.
  gzclose(gz);
  for (const std::string& path : {plain, zipped}) {
    SCOPED_TRACE(path);
    gx::GxPVRFileData data;
    ASSERT_TRUE(data.load(path.c_str()));
    // Both paths must give back the same bytes, header included. The upper-case extension on the
    // zipped file must not get in the way.
    EXPECT_EQ(Bytes(data.data(), data.data() + data.size()), file);
  }

  // A GXZ container that does not inflate fails with the inflater's message only.
  const std::string broken = folder.file("map.pvr.gxz");
  gxtest::writeBytes(broken, Bytes(40, 7));
  gx::GxPVRFileData data;
  const std::string log = gxtest::captureStdout([&] { EXPECT_FALSE(data.load(broken.c_str())); });
  EXPECT_EQ(log.find("PVR"), std::string::npos) << log;
  // A failed load leaves no buffer behind.
  EXPECT_EQ(data.data(), nullptr);
  gxtest::captureStdout([&] { EXPECT_FALSE(data.load(folder.file("missing.pvr").c_str())); });
}

}  // namespace
