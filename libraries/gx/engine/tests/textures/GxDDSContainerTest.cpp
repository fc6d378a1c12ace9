/*
 * Checks how gx::gxReadDDS maps four-character codes to formats and which headers it refuses. The
 * dds helper builds a valid file in memory, and the refusal cases each spoil one part of it or ask
 * for a picture the payload cannot fill. Nothing is uploaded, so no GL context is needed.
 */
#include <cstring>
#include <vector>

#include "GxTestSupport.h"
#include "textures/GxDDSContainer.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Stores the low byte first, as DDS does: 0x20000004 becomes 04 00 00 20. The four bytes at offset
// must already exist in out.
void putU32(Bytes& out, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[offset + size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
}

Bytes dds(const char* code, uint32_t width, uint32_t height, size_t payload) {
  // The 128 bytes are the 4-byte magic and the 124-byte header. Fields not set below stay zero.
  Bytes out(128 + payload, 0);
  std::memcpy(out.data(), "DDS ", 4);
  putU32(out, 4, 124);
  putU32(out, 12, height);
  putU32(out, 16, width);
  putU32(out, 76, 32);
  putU32(out, 80, 4);
  std::memcpy(out.data() + 84, code, 4);
  return out;
}

TEST(GxDDSContainerTest, CodesMapToGLFormats) {
  struct Case {
    const char* code;
    uint32_t gl;
    gx::GxTexture2DPixelFormat format;
  };
  const Case cases[] = {
      {"DXT1", 0x83F1, gx::kGxTexture2DPixelFormat_DXT1}, {"DXT2", 0x83F2, gx::kGxTexture2DPixelFormat_DXT3},
      {"DXT3", 0x83F2, gx::kGxTexture2DPixelFormat_DXT3}, {"DXT4", 0x83F3, gx::kGxTexture2DPixelFormat_DXT5},
      {"DXT5", 0x83F3, gx::kGxTexture2DPixelFormat_DXT5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // 8 x 4 is two blocks: 16 bytes in DXT1 and 32 in the others. For DXT1 dataLength still
    // reports all 32 bytes after the header.
    const Bytes file = dds(c.code, 8, 4, 32);
    gx::GxDDSContents contents;
    ASSERT_TRUE(gx::gxReadDDS(file.data(), file.size(), contents));
    EXPECT_EQ(contents.glFormat, c.gl);
    EXPECT_EQ(contents.pixelFormat, c.format);
    EXPECT_EQ(contents.width, 8u);
    EXPECT_EQ(contents.height, 4u);
    EXPECT_EQ(contents.data, file.data() + 128);
    EXPECT_EQ(contents.dataLength, 32u);
  }
}

TEST(GxDDSContainerTest, RefusedHeaders) {
  struct Case {
    const char* name;
    Bytes file;
  };
  Bytes magic = dds("DXT1", 4, 4, 8);
  magic[0] = 'X';
  Bytes headerSize = dds("DXT1", 4, 4, 8);
  putU32(headerSize, 4, 100);
  Bytes formatSize = dds("DXT1", 4, 4, 8);
  putU32(formatSize, 76, 31);
  Bytes noCode = dds("DXT1", 4, 4, 8);
  putU32(noCode, 80, 0x40);
  // One byte less than the 128-byte header.
  Bytes shortFile = dds("DXT1", 4, 4, 0);
  shortFile.pop_back();
  const Case cases[] = {
      {"short", shortFile},
      {"magic", magic},
      {"header size", headerSize},
      {"pixel format size", formatSize},
      {"no four-character code", noCode},
      {"other code", dds("ATI2", 4, 4, 16)},
      {"level 0 longer than the data", dds("DXT1", 8, 8, 31)},
      // Found by fuzzing: 8 x 536870916 DXT5 is 32 bytes once the GL has worked it out in 32
      // bits, and Mesa crashed on the upload.
      {"size that wraps round to the data", dds("DXT5", 8, 0x20000004, 32)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gx::GxDDSContents contents;
    const std::string log =
        gxtest::captureStdout([&] { EXPECT_FALSE(gx::gxReadDDS(c.file.data(), c.file.size(), contents)); });
    EXPECT_NE(log.find("gx: TextureDXT: "), std::string::npos);
  }
}

}  // namespace
