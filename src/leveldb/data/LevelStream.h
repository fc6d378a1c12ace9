#ifndef VORRAK_DATA_LEVELSTREAM_H
#define VORRAK_DATA_LEVELSTREAM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorrak {

/// Reads the level database's big-endian primitives from memory it does not own. Every read is
/// bounded: reading past the end, a negative string length or a count whose elements cannot fit
/// in the bytes that remain fails the stream, and every later read then yields 0 or "".
class LevelInputStream {
 public:
  LevelInputStream(const uint8_t* data, size_t size);

  bool failed() const { return m_failed; }
  /// What failed the stream, for the log; "" while it has not failed.
  const std::string& failure() const { return m_failure; }
  size_t remaining() const { return m_size - m_position; }
  /// Reads a four-letter tag; false at the end of the data, which does not fail the stream.
  bool readTag(std::string& tag);
  int32_t readInt();
  int16_t readShort();
  uint8_t readByte();
  float readFloat();
  std::string readString();
  std::vector<std::string> readStringList();
  /// A count of elements that take at least minBytes each; 0 for a count of zero or below.
  int32_t readCount(size_t minBytes);
  /// Fails the stream with a reason; the first reason stays.
  void fail(const std::string& reason);

 private:
  const uint8_t* take(size_t bytes);

  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
  bool m_failed = false;
  std::string m_failure;
};

/// The primitives under the database's own names.
inline int32_t readLevelInt(LevelInputStream& stream) { return stream.readInt(); }
inline uint32_t readLevelU32(LevelInputStream& stream) { return static_cast<uint32_t>(stream.readInt()); }
inline int16_t readLevelU16(LevelInputStream& stream) { return stream.readShort(); }
inline uint8_t readLevelByte(LevelInputStream& stream) { return stream.readByte(); }
inline float readLevelFloat(LevelInputStream& stream) { return stream.readFloat(); }
inline std::string readLevelString(LevelInputStream& stream) { return stream.readString(); }
inline std::vector<std::string> readLevelStringList(LevelInputStream& stream) { return stream.readStringList(); }

/// Writes the same primitives, big-endian, into a growing buffer.
class LevelOutputStream {
 public:
  void writeTag(const char* tag);
  void writeInt(int32_t value);
  void writeShort(int16_t value);
  void writeByte(uint8_t value);
  void writeFloat(float value);
  void writeString(const std::string& text);
  void writeStringList(const std::vector<std::string>& texts);

  const std::vector<uint8_t>& data() const { return m_data; }
  std::vector<uint8_t> take() { return std::move(m_data); }

 private:
  std::vector<uint8_t> m_data;
};

}  // namespace vorrak

#endif
