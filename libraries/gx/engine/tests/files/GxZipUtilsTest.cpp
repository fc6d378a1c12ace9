/*
 * Compressed data is inflated from memory, from gzip files and from GXZ files, which put a 16-byte
 * header before a zlib stream and may have a scrambled body. Inputs are generated here,
 * compressed, and in the failure tests cut or altered so that a given message is expected. Buffers
 * from the in-memory call are released with delete[], those from the file calls with free(), and
 * the helpers keep to that. The key parts are state held by ZipUtils across calls, so a test that
 * depends on one sets it first.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GxEncodingSupport.h"
#include "GxFilesTestSupport.h"
#include "GxTestSupport.h"
#include "files/GxFileUtils.h"
#include "files/GxZipUtils.h"

namespace {

using gx::ZipUtils;
using gxtest::captureStdout;
using gxtest::deflateBytes;

// Deterministic, mildly compressible bytes.
std::string sampleBytes(size_t length) {
  std::string bytes(length, '\0');
  uint32_t state = 12345;
  for (size_t i = 0; i < length; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<char>((state >> 16) % 16 + 'a');
  }
  return bytes;
}

// Returns "<null>" when no buffer was handed back, which keeps a failure apart from a stream that
// inflates to nothing. The hint is the size of the first output buffer.
std::string inflateToString(const std::string& input, unsigned int hint = 256 * 1024) {
  unsigned char* out = nullptr;
  const unsigned int length = ZipUtils::inflateMemoryWithHint(reinterpret_cast<const unsigned char*>(input.data()),
                                                              static_cast<unsigned int>(input.size()), &out, hint);
  std::string result = out ? std::string(reinterpret_cast<char*>(out), length) : "<null>";
  delete[] out;
  return result;
}

// Each cast keeps the low byte of the shifted value, so 0x01000000 becomes the bytes 1, 0, 0, 0.
std::string bigEndian32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// Lays out 16 bytes, big-endian: signature (4), compression (2), version (2), reserved (4),
// inflated length (4). The signature must have at least four characters, as exactly four are
// copied.
std::string gxzHeader(const char* signature, uint16_t compression, uint16_t version, uint32_t reserved,
                      uint32_t length) {
  std::string header(signature, 4);
  header += {static_cast<char>(compression >> 8), static_cast<char>(compression)};
  header += {static_cast<char>(version >> 8), static_cast<char>(version)};
  return header + bigEndian32(reserved) + bigEndian32(length);
}

TEST(GxZipUtilsMemory, ZlibAndGzipOfTheSameDataInflateAlike) {
  const std::string data = sampleBytes(5000);
  // The numbers are zlib window bits: 15 gives a zlib wrapper, and adding 16 to make 31 gives a
  // gzip one. The inflating call is not told which it gets.
  EXPECT_EQ(inflateToString(deflateBytes(data, 15)), data);
  EXPECT_EQ(inflateToString(deflateBytes(data, 31)), data);
}

TEST(GxZipUtilsMemory, GrowsTheBufferAndReturnsTheExactLength) {
  // The sizes sit around the default hint of 256 KiB: empty, an exact fit, one byte over, and 1100
  // KiB, which takes three doublings to reach 2048 KiB.
  for (size_t length : {size_t(0), size_t(256 * 1024), size_t(256 * 1024 + 1), size_t(1100 * 1024)}) {
    SCOPED_TRACE(length);
    const std::string data = sampleBytes(length);
    EXPECT_EQ(inflateToString(deflateBytes(data, 15)), data);
  }
  // A tiny hint doubles many times over.
  const std::string data = sampleBytes(70000);
  // From one byte it takes 17 doublings to reach 131072, the first power of two that holds 70000.
  EXPECT_EQ(inflateToString(deflateBytes(data, 15), 1), data);
}

TEST(GxZipUtilsMemory, TruncatedOrBrokenStreamsAreCorruptData) {
  const std::string whole = deflateBytes(sampleBytes(300 * 1024), 15);
  const std::string gzip = deflateBytes(sampleBytes(1000), 31);
  const std::vector<std::string> inputs = {
      whole.substr(0, whole.size() / 2),  // cut inside the data, after output has filled the first buffer
      whole.substr(0, whole.size() - 2),  // cut inside the checksum
      gzip.substr(0, gzip.size() - 4),    // gzip without its length trailer
      std::string("\x78\x9c", 2),         // header only
      "this is not compressed at all",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.size());
    std::string result;
    const std::string log = captureStdout([&] { result = inflateToString(input); });
    // A stream that breaks off yields no buffer at all, not the part inflated so far.
    EXPECT_EQ(result, "<null>");
    EXPECT_NE(log.find("gx: ZipUtils: Incorrect zlib compressed data!"), std::string::npos) << log;
  }
}

class GxZipUtilsFiles : public testing::Test {
 protected:
  // Drops the shared file utilities so that nothing they hold passes to the next test.
  void TearDown() override { gx::GxFileUtils::purgeFileUtils(); }

  // Runs inflateGXZFile over the bytes; returns the length and fills `data` and `log`.
  int readGXZ(const std::string& bytes, std::string* data = nullptr, std::string* log = nullptr) {
    const std::string path = m_dir.write("file.gxz", bytes);
    unsigned char* out = nullptr;
    int length = 0;
    const std::string output = captureStdout([&] { length = ZipUtils::inflateGXZFile(path.c_str(), &out); });
    if (log) *log = output;
    if (data) *data = out ? std::string(reinterpret_cast<char*>(out), length) : "<null>";
    // This buffer comes from malloc, unlike the one in inflateToString(). After a failure it is
    // null, which free() accepts.
    std::free(out);
    return length;
  }

  gxtest::TempDir m_dir;
};

TEST_F(GxZipUtilsFiles, GzipFileReadsWholeFilesOfAnySize) {
  for (size_t length : {size_t(10), size_t(512 * 1024), size_t(2 * 1024 * 1024 + 7)}) {
    SCOPED_TRACE(length);
    const std::string data = sampleBytes(length);
    const std::string path = m_dir.write("data.gz", deflateBytes(data, 31));
    unsigned char* out = nullptr;
    const int read = ZipUtils::inflateGZipFile(path.c_str(), &out);
    // Must stop the test on a mismatch, because the memcmp below would read past a shorter buffer.
    ASSERT_EQ(read, static_cast<int>(length));
    EXPECT_EQ(std::memcmp(out, data.data(), length), 0);
    std::free(out);
  }
}

TEST_F(GxZipUtilsFiles, GzipFileFailures) {
  unsigned char* out = nullptr;
  std::string log =
      captureStdout([&] { EXPECT_EQ(ZipUtils::inflateGZipFile((m_dir.path() + "none.gz").c_str(), &out), -1); });
  EXPECT_NE(log.find("gx: ZipUtils: error open gzip file: "), std::string::npos) << log;

  const std::string gzip = deflateBytes(sampleBytes(100000), 31);
  const std::string path = m_dir.write("cut.gz", gzip.substr(0, gzip.size() / 2));
  log = captureStdout([&] { EXPECT_EQ(ZipUtils::inflateGZipFile(path.c_str(), &out), -1); });
  // The output pointer is null after a failure, so the caller has nothing to free.
  EXPECT_EQ(out, nullptr);
  EXPECT_NE(log.find("Incorrect zlib compressed data"), std::string::npos) << log;
}

TEST_F(GxZipUtilsFiles, PlainGXZFileInflates) {
  const std::string data = sampleBytes(4000);
  std::string read;
  // Versions 0 to 2 are accepted for an unscrambled file; version 3 is refused in the header tests
  // below.
  for (uint16_t version : {0, 1, 2}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(readGXZ(gxzHeader("GXZ!", 0, version, 0, 4000) + deflateBytes(data, 15), &read), 4000);
    EXPECT_EQ(read, data);
  }
}

TEST_F(GxZipUtilsFiles, GXZHeaderErrors) {
  // Inflates to three bytes, which is why 3 is the correct length in the headers below and each
  // row can break something else. Version 1 is refused with "GXZp" though "GXZ!" accepts it. The
  // last row claims 16,777,216 bytes from a payload of about a dozen, while deflate expands
  // roughly 1032 to 1 at best.
  const std::string payload = deflateBytes("abc", 15);
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"", "gx: Error loading GXZ compressed file"},
      {"GXZ!", "gx: Invalid GXZ file"},  // shorter than the header
      {gxzHeader("GXZ!", 0, 0, 0, 3).substr(0, 15), "gx: Invalid GXZ file"},
      {gxzHeader("GXZ?", 0, 0, 0, 3) + payload, "gx: Invalid GXZ file"},
      {gxzHeader("GXZ!", 0, 3, 0, 3) + payload, "gx: Unsupported GXZ header format"},
      {gxzHeader("GXZ!", 1, 0, 0, 3) + payload, "gx: GXZ Unsupported compression method"},
      {gxzHeader("GXZp", 0, 1, 0, 3) + payload, "gx: Unsupported GXZ header format"},
      {gxzHeader("GXZ!", 0, 0, 0, 3) + "garbage", "gx: GXZ: Failed to uncompress data"},
      // The header promises more than the payload holds.
      {gxzHeader("GXZ!", 0, 0, 0, 10) + payload, "gx: GXZ: Failed to uncompress data"},
      // ...or more than deflate could ever expand to.
      {gxzHeader("GXZ!", 0, 0, 0, 0x01000000) + payload, "gx: GXZ: Failed to uncompress data"},
  };
  for (const auto& c : cases) {
    // The size is added because several rows expect the same message.
    SCOPED_TRACE(c.message + std::string(" / ") + std::to_string(c.bytes.size()));
    std::string data;
    std::string log;
    EXPECT_EQ(readGXZ(c.bytes, &data, &log), -1);
    EXPECT_EQ(data, "<null>");
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
  }
}

// Scrambles a plain GXZ body the way the content tools do: checksum of the plain words, then
// the key stream (an exclusive-or, so descrambling is the same operation).
std::string scrambledGXZ(const std::string& data) {
  std::string file = gxzHeader("GXZp", 0, 0, 0, static_cast<uint32_t>(data.size())) + deflateBytes(data, 15);
  // The body is scrambled in 32-bit words, so the file is padded to a multiple of four. A
  // remainder of 3 adds 1 byte; the outer "% 4" turns the 4 that a remainder of 0 would give into
  // 0.
  file.resize(file.size() + (4 - file.size() % 4) % 4, '\0');
  // The words start at byte 12, so the length field is scrambled together with the compressed
  // data.
  std::vector<uint32_t> words((file.size() - 12) / 4);
  std::memcpy(words.data(), file.data() + 12, words.size() * 4);
  uint32_t checksum = 0;
  // Covers at most the first 128 words, and must be taken before the next step changes them.
  for (size_t i = 0; i < words.size() && i < 128; ++i) checksum ^= words[i];
  // Uses the key parts set at that moment, so callers set the key before building a file.
  ZipUtils::decodeEncryptedGXZ(words.data(), static_cast<int>(words.size()));
  std::memcpy(&file[12], words.data(), words.size() * 4);
  // The checksum takes the place of the reserved field, bytes 8 to 11.
  return file.substr(0, 8) + bigEndian32(checksum) + file.substr(12);
}

TEST_F(GxZipUtilsFiles, ScrambledGXZFileNeedsTheRightKey) {
  const uint32_t key[4] = {0x12345678, 0x9abcdef0, 0x0badf00d, 0xdeadbeef};
  // All four parts are needed, since a part equal to zero is reported as not set.
  for (int i = 0; i < 4; ++i) ZipUtils::gxSetPvrEncryptionKeyPart(i, key[i]);
  const std::string data = sampleBytes(200000);  // long enough for the every-64th-word stage
  const std::string file = scrambledGXZ(data);

  std::string read;
  EXPECT_EQ(readGXZ(file, &read), 200000);
  EXPECT_EQ(read, data);

  // Changing a key part takes effect at once: the old key stream is not reused.
  ZipUtils::gxSetPvrEncryptionKeyPart(2, 0x11111111);
  std::string log;
  // A wrong key is reported as a key problem and not as broken compressed data.
  EXPECT_EQ(readGXZ(file, &read, &log), -1);
  EXPECT_NE(log.find("gx: Can't decrypt image file. Is the decryption key valid?"), std::string::npos) << log;
  ZipUtils::gxSetPvrEncryptionKeyPart(2, key[2]);
  // With the part restored the same file reads again, so the failed attempt left nothing behind.
  EXPECT_EQ(readGXZ(file, &read), 200000);
}

TEST_F(GxZipUtilsFiles, UnsetKeyPartIsReported) {
  // Zero stands for "not set", so this clears whatever an earlier test stored in part 1.
  ZipUtils::gxSetPvrEncryptionKeyPart(1, 0);
  uint32_t word = 0;
  const std::string log = captureStdout([&] { ZipUtils::decodeEncryptedGXZ(&word, 1); });
  EXPECT_NE(log.find("Gx: GXZ file is encrypted but key part 1 is not set. Did you call "
                     "ZipUtils::gxSetPvrEncryptionKeyPart(...)?"),
            std::string::npos)
      << log;
}

}  // namespace
