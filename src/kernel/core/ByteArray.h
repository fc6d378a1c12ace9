#ifndef VORRAK_CORE_BYTEARRAY_H
#define VORRAK_CORE_BYTEARRAY_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorrak {

/// The standard CRC-32 (reflected polynomial 0xEDB88320), fed in pieces.
class CRC32 {
 public:
  void update(const void* data, size_t length);
  void updateRange(const unsigned char* first, const unsigned char* last) { update(first, last - first); }
  /// The checksum of every byte fed so far: 0x352441C2 for "abc", 0 for nothing.
  uint32_t getValue() const { return ~m_accumulator; }

 private:
  uint32_t m_accumulator = 0xFFFFFFFF;
};

/// An owned run of bytes passed between file reading, table readers, save bundles and cloud
/// sync. Copies duplicate the bytes; moves hand them over and leave the source empty.
class ByteArray {
 public:
  ByteArray() = default;
  ByteArray(const ByteArray& other);
  ByteArray(ByteArray&& other) noexcept;
  ByteArray& operator=(const ByteArray& other);
  ByteArray& operator=(ByteArray&& other) noexcept;
  ~ByteArray();

  /// A copy of the text's bytes, without a terminator.
  static ByteArray fromString(const std::string& text);
  /// Takes over a buffer allocated with new[].
  static ByteArray adopt(unsigned char* data, uint64_t length);

  /// Frees the bytes; the array is empty afterwards.
  void clear();
  bool empty() const { return m_length == 0; }

  /// Null when empty.
  unsigned char* getData() const { return m_data; }
  uint64_t getLength() const { return m_length; }
  unsigned char* begin() const { return m_data; }
  unsigned char* end() const { return m_data + m_length; }

  /// A checksum that has consumed every byte; take the value with getValue().
  CRC32 crc32() const;

 private:
  unsigned char* m_data = nullptr;
  uint64_t m_length = 0;
};

}  // namespace vorrak

#endif
