#ifndef GX_FILES_GXZIPUTILS_H
#define GX_FILES_GXZIPUTILS_H

#include <cstdint>

namespace gx {

/// zlib/gzip inflation of memory and files, and the engine's "GXZ" compressed container.
class ZipUtils {
 public:
  /// Inflates a zlib or gzip stream (detected from its header) with a 256 KiB first guess.
  /// Returns the length and a delete[] buffer; 0 and a null buffer on any failure.
  static unsigned int inflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out);
  /// The same, starting from `outLengthHint` bytes and doubling as needed.
  static unsigned int inflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                            unsigned int outLengthHint);
  /// Reads a whole gzip file (path used unchanged). Returns the length and a free() buffer, or -1.
  static int inflateGZipFile(const char* path, unsigned char** out);
  /// Reads a GXZ file through the file utilities. Returns the length and a free() buffer, or -1.
  static int inflateGXZFile(const char* path, unsigned char** out);
  /// Sets one 32-bit part (index 0 to 3) of the key of scrambled "GXZp" files.
  static void gxSetPvrEncryptionKeyPart(int index, uint32_t value);
  /// Descrambles `length` words in place with the key stream (built on first use).
  static void decodeEncryptedGXZ(uint32_t* data, int length);

  /// Longest output any inflation here may produce; larger data is refused as out of memory.
  static constexpr unsigned int kMaxInflatedLength = 1u << 30;

 private:
  static int inflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                                   unsigned int* outLength, unsigned int outLengthHint);
};

}  // namespace gx

#endif
