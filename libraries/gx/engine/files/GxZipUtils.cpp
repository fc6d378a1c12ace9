/*
 * Inflates zlib and gzip data held in memory or on disk, and GXZ files, whose 16-byte header
 * precedes a zlib stream. A scrambled GXZ file is first restored in place and its checksum tested;
 * only then is its length field read and its payload inflated. The key for this is shared by the
 * whole process: its four parts have to be set before the first scrambled file is read, and the
 * stream derived from them is kept for later files until a part changes. On failure the public
 * inflaters free their buffers and leave the caller's pointer null.
 */
#include "files/GxZipUtils.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/GxLog.h"
#include "files/GxFileUtils.h"

namespace gx {

namespace {

constexpr unsigned int kDefaultHint = 256 * 1024;
constexpr unsigned int kGZipChunk = 512 * 1024;
constexpr int kKeyStreamWords = 1024;
constexpr int kFullyScrambledWords = 512;
constexpr int kScrambleStride = 64;
constexpr int kChecksumWords = 128;
// Four bytes of magic, two of compression method, two of version, four that hold the checksum in
// GXZp files, and four of uncompressed length. The numbers are big-endian.
constexpr size_t kGXZHeaderLength = 16;
constexpr uint64_t kMaxDeflateRatio = 1032;

struct ScrambleKey {
  // Zero doubles as the mark of a part that has not been set.
  uint32_t parts[4] = {0, 0, 0, 0};
  uint32_t stream[kKeyStreamWords];
  bool streamBuilt = false;
};

ScrambleKey& scrambleKey() {
  static ScrambleKey key;
  return key;
}

// XXTEA over one block, 6 rounds (6 + 52 / 1024), standard delta.
void xxteaEncipher(uint32_t* v, int n, const uint32_t key[4]) {
  const uint32_t delta = 0x9E3779B9u;
  uint32_t sum = 0;
  // z is the word before the one being changed and y the word after it, with the block treated as
  // a ring, so the first word starts from the last.
  uint32_t z = v[n - 1];
  uint32_t y;
  for (int rounds = 6 + 52 / n; rounds > 0; --rounds) {
    sum += delta;
    const uint32_t e = (sum >> 2) & 3;
    int p;
    for (p = 0; p < n - 1; ++p) {
      y = v[p + 1];
      v[p] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
      z = v[p];
    }
    y = v[0];
    // p has left the loop as n - 1, and the choice of key word here depends on that value.
    v[n - 1] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
    z = v[n - 1];
  }
}

uint32_t readBigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t readBigEndian16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Grows a new[] buffer to `newSize`, keeping the first `used` bytes; null when memory runs out.
unsigned char* growArray(unsigned char* buffer, size_t used, size_t newSize) {
  unsigned char* grown = new (std::nothrow) unsigned char[newSize];
  // The old buffer is untouched in this case and still belongs to the caller, who has to free it.
  if (!grown) return nullptr;
  if (used) std::memcpy(grown, buffer, used);
  delete[] buffer;
  return grown;
}

// Descrambles the payload of a "GXZp" file and checks its checksum.
bool descrambleGXZ(unsigned char* file, size_t fileLength) {
  // Scrambling starts at byte 12, so it covers the length field as well as the payload. The caller
  // has checked for at least 16 bytes, which gives at least one word. Bytes beyond the last whole
  // word stay as they are: a 30-byte file has 18 bytes here, so 4 words are decoded and 2 bytes
  // are left.
  const size_t wordCount = (fileLength - 12) / 4;
  std::vector<uint32_t> words(wordCount);
  std::memcpy(words.data(), file + 12, wordCount * 4);
  ZipUtils::decodeEncryptedGXZ(words.data(), static_cast<int>(wordCount));
  std::memcpy(file + 12, words.data(), wordCount * 4);

  // The checksum is the XOR of at most the first 128 words after descrambling, so a wrong key
  // shows up here before anything is inflated.
  uint32_t checksum = 0;
  const size_t checked = wordCount < size_t(kChecksumWords) ? wordCount : size_t(kChecksumWords);
  for (size_t i = 0; i < checked; ++i) checksum ^= words[i];
  return checksum == readBigEndian32(file + 8);
}

}  // namespace

int ZipUtils::inflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                    unsigned int* outLength, unsigned int outLengthHint) {
  // A size of 0 would stay 0 however often it is doubled.
  unsigned int bufferSize = outLengthHint ? outLengthHint : 1;
  *out = new (std::nothrow) unsigned char[bufferSize];
  if (!*out) return Z_MEM_ERROR;

  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  stream.next_in = const_cast<unsigned char*>(in);
  stream.avail_in = inLength;
  stream.next_out = *out;
  stream.avail_out = bufferSize;

  // 15 + 32: zlib or gzip header, detected from the data.
  int err = inflateInit2(&stream, 15 + 32);
  // From here on an error return leaves the buffer in *out; the public overload frees it.
  if (err != Z_OK) return err;

  for (;;) {
    err = inflate(&stream, Z_NO_FLUSH);
    if (err == Z_STREAM_END) {
      *outLength = bufferSize - stream.avail_out;
      inflateEnd(&stream);
      return Z_OK;
    }
    // No preset dictionary is ever supplied, so a stream that asks for one counts as corrupt.
    if (err == Z_NEED_DICT) err = Z_DATA_ERROR;
    if (err == Z_DATA_ERROR || err == Z_MEM_ERROR || err == Z_STREAM_ERROR) break;
    // Input used up before the end marker: zlib can make no further progress, so the stream
    // is truncated. Growing the buffer would loop for ever.
    if (err == Z_BUF_ERROR || stream.avail_out != 0) {
      err = Z_DATA_ERROR;
      break;
    }
    // The test comes before doubling, so a size below 2^30 becomes at most just under 2^31 and
    // still fits an unsigned int. From the default 256 KiB, twelve doublings reach the limit.
    if (bufferSize >= kMaxInflatedLength) {
      engineLog("gx: ZipUtils: realloc failed");
      err = Z_MEM_ERROR;
      break;
    }
    const unsigned int used = bufferSize;
    unsigned char* grown = growArray(*out, used, size_t(bufferSize) * 2);
    if (!grown) {
      engineLog("gx: ZipUtils: realloc failed");
      err = Z_MEM_ERROR;
      break;
    }
    *out = grown;
    bufferSize *= 2;
    // growArray has freed the block zlib was writing to, so the output pointer must move to the
    // same offset in the new one.
    stream.next_out = *out + used;
    stream.avail_out = bufferSize - used;
  }
  inflateEnd(&stream);
  return err;
}

unsigned int ZipUtils::inflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                             unsigned int outLengthHint) {
  if (!out) return 0;
  *out = nullptr;
  if (!in) return 0;
  unsigned int outLength = 0;
  const int err = inflateMemoryWithHint(in, inLength, out, &outLength, outLengthHint);
  if (err == Z_OK) return outLength;

  if (err == Z_VERSION_ERROR) {
    engineLog("gx: ZipUtils: Incompatible zlib version!");
  } else if (err == Z_MEM_ERROR) {
    engineLog("gx: ZipUtils: Out of memory while decompressing map data!");
  } else if (err == Z_DATA_ERROR) {
    engineLog("gx: ZipUtils: Incorrect zlib compressed data!");
  } else {
    engineLog("gx: ZipUtils: Unknown error while decompressing map data!");
  }
  // This also drops partial output. The pointer is null if the first allocation failed, which
  // delete[] accepts.
  delete[] * out;
  *out = nullptr;
  return 0;
}

unsigned int ZipUtils::inflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out) {
  return inflateMemoryWithHint(in, inLength, out, kDefaultHint);
}

int ZipUtils::inflateGZipFile(const char* path, unsigned char** out) {
  GX_ASSERT(out, "");
  if (!out) return -1;
  *out = nullptr;
  if (!path) return -1;

  gzFile file = gzopen(path, "rb");
  if (!file) {
    engineLog("gx: ZipUtils: error open gzip file: %s", path);
    return -1;
  }
  size_t bufferSize = kGZipChunk;
  // Allocated with malloc because the loop below grows it with realloc.
  unsigned char* buffer = static_cast<unsigned char*>(std::malloc(bufferSize));
  if (!buffer) {
    engineLog("gx: ZipUtils: out of memory");
    gzclose(file);
    return -1;
  }

  size_t total = 0;
  unsigned int chunk = kGZipChunk;
  for (;;) {
    const int got = gzread(file, buffer + total, chunk);
    if (got < 0) {
      engineLog("gx: ZipUtils: error in gzread");
      std::free(buffer);
      gzclose(file);
      return -1;
    }
    if (got == 0) break;
    total += static_cast<size_t>(got);
    // gzread fills the whole request unless the data ends, so a short count means the end. Going
    // on therefore implies that the buffer is exactly full.
    if (static_cast<unsigned int>(got) < chunk) break;

    // Each step reads twice as much as the one before: 512 KiB, then 1 MiB into a 1.5 MiB buffer,
    // then 2 MiB into 3.5 MiB.
    chunk *= 2;
    unsigned char* grown = nullptr;
    if (bufferSize + chunk <= kMaxInflatedLength)
      grown = static_cast<unsigned char*>(std::realloc(buffer, bufferSize + chunk));
    // Null means either that the limit would be passed or that realloc failed; in both cases the
    // old buffer is still valid and must be freed.
    if (!grown) {
      engineLog("gx: ZipUtils: out of memory");
      std::free(buffer);
      gzclose(file);
      return -1;
    }
    buffer = grown;
    bufferSize += chunk;
  }

  // A stream cut short reads as far as it goes and then stops with Z_BUF_ERROR: that is
  // corrupt data, not a shorter file.
  int zerr = Z_OK;
  // Has to be asked before gzclose, which destroys the state that holds the error.
  gzerror(file, &zerr);
  if (zerr == Z_BUF_ERROR) {
    engineLog("gx: ZipUtils: Incorrect zlib compressed data!");
    std::free(buffer);
    gzclose(file);
    return -1;
  }
  if (gzclose(file) != Z_OK) engineLog("gx: ZipUtils: gzclose failed");
  *out = buffer;
  return static_cast<int>(total);
}

int ZipUtils::inflateGXZFile(const char* path, unsigned char** out) {
  GX_ASSERT(out, "");
  if (!out) return -1;
  *out = nullptr;
  if (!path) return -1;

  unsigned long fileLength = 0;
  unsigned char* file = GxFileUtils::sharedFileUtils()->getFileData(path, "rb", &fileLength);
  // Captures the pointer by reference, so it frees whatever `file` holds at the moment of the
  // call.
  auto fail = [&](const char* message) {
    engineLog("%s", message);
    delete[] file;
    return -1;
  };
  if (!file || fileLength == 0) return fail("gx: Error loading GXZ compressed file");
  if (fileLength < kGXZHeaderLength) return fail("gx: Invalid GXZ file");

  // These two fields lie before byte 12 and are never scrambled, so they can be checked before the
  // key is needed.
  const uint16_t compression = readBigEndian16(file + 4);
  const uint16_t version = readBigEndian16(file + 6);
  if (std::memcmp(file, "GXZ!", 4) == 0) {
    if (version > 2) return fail("gx: Unsupported GXZ header format");
    if (compression != 0) return fail("gx: GXZ Unsupported compression method");
  } else if (std::memcmp(file, "GXZp", 4) == 0) {
    if (version != 0) return fail("gx: Unsupported GXZ header format");
    if (compression != 0) return fail("gx: GXZ Unsupported compression method");
    if (!descrambleGXZ(file, fileLength)) return fail("gx: Can't decrypt image file. Is the decryption key valid?");
  } else {
    return fail("gx: Invalid GXZ file");
  }

  // Must follow descrambling, because in a GXZp file these four bytes are scrambled too.
  const uint32_t length = readBigEndian32(file + 12);
  if (length > kMaxInflatedLength) return fail("gx: GXZ: uncompressed length is too large");
  // Deflate expands at most 1032 times: a larger claimed length is a broken header, refused
  // before memory is set aside for it.
  if (length > (fileLength - kGXZHeaderLength) * kMaxDeflateRatio + kMaxDeflateRatio) {
    return fail("gx: GXZ: Failed to uncompress data");
  }
  // malloc(0) may return null, which would look like running out of memory.
  unsigned char* data = static_cast<unsigned char*>(std::malloc(length ? length : 1));
  if (!data) return fail("gx: GXZ: Failed to allocate memory for texture");

  uLongf produced = length;
  const int err = uncompress(data, &produced, file + kGXZHeaderLength, fileLength - kGXZHeaderLength);
  delete[] file;
  // The failure path below calls `fail`, which would otherwise delete the file a second time.
  file = nullptr;
  // A payload shorter than the header's length would hand back uninitialised bytes.
  if (err != Z_OK || produced != length) {
    std::free(data);
    return fail("gx: GXZ: Failed to uncompress data");
  }
  *out = data;
  return static_cast<int>(length);
}

void ZipUtils::gxSetPvrEncryptionKeyPart(int index, uint32_t value) {
  GX_ASSERT(index >= 0 && index <= 3, "gx: key part index cannot be less than 0 or greater than 3");
  if (index < 0 || index > 3) return;
  ScrambleKey& key = scrambleKey();
  // Setting the same value again keeps the finished key stream.
  if (key.parts[index] == value) return;
  key.parts[index] = value;
  // A key stream built from the old key would descramble every later file wrongly.
  key.streamBuilt = false;
}

void ZipUtils::decodeEncryptedGXZ(uint32_t* data, int length) {
  ScrambleKey& key = scrambleKey();
  for (int i = 0; i < 4; ++i) {
    if (key.parts[i] == 0) {
      const std::string message = "Gx: GXZ file is encrypted but key part " + std::to_string(i) +
                                  " is not set. Did you call ZipUtils::gxSetPvrEncryptionKeyPart(...)?";
      gxAssertFailed(message.c_str());
    }
  }
  if (!key.streamBuilt) {
    // The stream is the encipherment of an all-zero block, done in place. Without the clearing, a
    // rebuild would start from the previous stream and the result would no longer depend on the
    // key alone.
    std::memset(key.stream, 0, sizeof(key.stream));
    xxteaEncipher(key.stream, kKeyStreamWords, key.parts);
    key.streamBuilt = true;
  }
  // Comes after the build, so a call without data still prepares the key stream.
  if (!data || length <= 0) return;

  int position = 0;
  const int fully = length < kFullyScrambledWords ? length : kFullyScrambledWords;
  for (int i = 0; i < fully; ++i) {
    data[i] ^= key.stream[position++];
    if (position >= kKeyStreamWords) position = 0;
  }
  // Past the first 512 words only one word in 64 is scrambled, yet the key stream still advances
  // by one each time. Word 512 takes stream word 512, word 576 takes 513, and at word 33280 the
  // stream starts again from 0. Shorter data never enters this loop.
  for (int i = kFullyScrambledWords; i < length; i += kScrambleStride) {
    data[i] ^= key.stream[position++];
    if (position >= kKeyStreamWords) position = 0;
  }
}

}  // namespace gx
