/*
 * Turns a snapshot record into the bytes of one file and back, and snapshot names into file name
 * parts and back. Encoding writes the fields in a fixed order with a checksum between header and
 * data; decoding reads the header, continues its checksum over the data and then compares length
 * and sum. Both whole-file decoders are built from the same steps that a piecewise reader calls
 * itself, in that order. Results are handed out only on success, so a failed decode leaves the
 * caller's record as it was.
 */
#include "framework/services/cloudstorage/platform/SnapshotFile.h"

#include <zlib.h>

#include <cstring>
#include <iterator>
#include <memory>

namespace zqplatform {

namespace {

constexpr char kMagic[8] = {'V', 'R', 'K', 'C', 'L', 'O', 'U', 'D'};
// Decoding refuses any other number, so a change of the layout needs a new one and a decoder that
// knows both.
constexpr uint32_t kFormat = 1;
// Magic, format, two lengths, three 64-bit numbers, the data length and the checksum.
constexpr size_t kFixedSize = sizeof(kMagic) + 4 + 4 + 8 + 8 + 8 + 4 + 8 + 4;

// Passing an earlier result as crc continues that sum, so header and data can be summed in
// separate calls. A new sum starts from 0.
uint32_t crcOf(uint32_t crc, const unsigned char* bytes, size_t size) {
  return static_cast<uint32_t>(crc32_z(crc, bytes, size));
}

template <typename Number>
void put(std::vector<unsigned char>& out, Number value) {
  // Shifting an unsigned value gives the same bytes on any host, low byte first: 1 as u32 becomes
  // 01 00 00 00, and -1 as i64 becomes eight FF bytes.
  const auto bits = static_cast<std::make_unsigned_t<Number>>(value);
  for (size_t i = 0; i < sizeof(Number); ++i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

void putText(std::vector<unsigned char>& out, const std::string& text) {
  put<uint32_t>(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Reads from a bounded run of bytes; every read fails once one did not fit.
class Reader {
 public:
  Reader(const unsigned char* bytes, size_t size) : m_bytes(bytes), m_left(size) {}

  template <typename Number>
  bool get(Number& value) {
    // Checked before any byte is touched; a failed read leaves value and position alone.
    if (m_left < sizeof(Number)) return false;
    std::make_unsigned_t<Number> bits = 0;
    for (size_t i = 0; i < sizeof(Number); ++i) bits |= static_cast<decltype(bits)>(m_bytes[i]) << (8 * i);
    value = static_cast<Number>(bits);
    skip(sizeof(Number));
    return true;
  }
  bool getText(std::string& text, uint32_t limit) {
    uint32_t length = 0;
    // The length comes from the file, so it is held against the limit and the bytes left before
    // anything is allocated or copied.
    if (!get(length) || length > limit || length > m_left) return false;
    text.assign(reinterpret_cast<const char*>(m_bytes), length);
    skip(length);
    return true;
  }
  bool getMagic() {
    if (m_left < sizeof(kMagic) || std::memcmp(m_bytes, kMagic, sizeof(kMagic)) != 0) return false;
    skip(sizeof(kMagic));
    return true;
  }
  const unsigned char* position() const { return m_bytes; }
  size_t left() const { return m_left; }

 private:
  void skip(size_t count) {
    m_bytes += count;
    m_left -= count;
  }

  // Borrowed from the caller, whose buffer must outlive the reader.
  const unsigned char* m_bytes;
  size_t m_left;
};

bool isKept(unsigned char c, bool first) {
  // A leading dot is escaped, so ".." becomes "%2E." and no name can turn into a special directory
  // entry.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         (c == '.' && !first);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Lower case is refused, or "%2f" would be a second spelling of "%2F".
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The size limits are not applied here but on decoding, so the caller has to keep to them. Without
// texts and data the result is 56 bytes, the fixed size.
std::vector<unsigned char> encodeSnapshotFile(const SnapshotRecord& record) {
  const size_t dataSize = record.data ? record.data->size() : 0;
  std::vector<unsigned char> out(std::begin(kMagic), std::end(kMagic));
  out.reserve(kFixedSize + record.description.size() + record.writer.size() + dataSize);
  put<uint32_t>(out, kFormat);
  putText(out, record.description);
  put<int64_t>(out, record.value);
  put<int64_t>(out, record.timestamp);
  put<uint64_t>(out, record.revision);
  putText(out, record.writer);
  put<uint64_t>(out, dataSize);
  // Summed before the checksum field is appended, because the field cannot cover itself;
  // decodeSnapshotHeader stops at the same point.
  uint32_t crc = crcOf(0, out.data(), out.size());
  // An empty vector may give a null pointer, for which zlib returns 0 and so would lose the
  // header's sum.
  if (dataSize > 0) crc = crcOf(crc, record.data->data(), dataSize);
  put<uint32_t>(out, crc);
  if (dataSize > 0) out.insert(out.end(), record.data->begin(), record.data->end());
  return out;
}

size_t maxSnapshotFileSize() { return maxSnapshotHeaderSize() + kMaxSnapshotDataSize; }

size_t maxSnapshotHeaderSize() { return kFixedSize + kMaxSnapshotDescriptionSize + kMaxSnapshotWriterSize; }

// The bytes may be just the start of a file, so dataSize is checked against its limit but not
// against size; checkSnapshotData does that once the data has been counted.
bool decodeSnapshotHeader(const unsigned char* bytes, size_t size, SnapshotRecord& record, SnapshotLayout& layout,
                          std::string& error) {
  Reader in(bytes, size);
  uint32_t format = 0;
  if (!in.getMagic()) {
    error = "not a snapshot file";
    return false;
  }
  if (!in.get(format) || format != kFormat) {
    error = "unknown format";
    return false;
  }
  SnapshotRecord read;
  SnapshotLayout found;
  if (!in.getText(read.description, kMaxSnapshotDescriptionSize) || !in.get(read.value) || !in.get(read.timestamp) ||
      !in.get(read.revision) || !in.getText(read.writer, kMaxSnapshotWriterSize) || !in.get(found.dataSize)) {
    error = "header cut short or too long";
    return false;
  }
  if (found.dataSize > kMaxSnapshotDataSize) {
    error = "data larger than a snapshot may be";
    return false;
  }
  found.headerCrc = crcOf(0, bytes, static_cast<size_t>(in.position() - bytes));
  if (!in.get(found.storedCrc)) {
    error = "data cut short";
    return false;
  }
  found.dataOffset = static_cast<size_t>(in.position() - bytes);
  record = std::move(read);
  layout = found;
  return true;
}

uint32_t continueSnapshotCrc(uint32_t crc, const unsigned char* bytes, size_t size) { return crcOf(crc, bytes, size); }

bool checkSnapshotData(const SnapshotLayout& layout, uint64_t dataBytes, uint32_t crc, std::string& error) {
  if (dataBytes != layout.dataSize) {
    error = dataBytes < layout.dataSize ? "data cut short" : "bytes after the data";
    return false;
  }
  if (crc != layout.storedCrc) {
    error = "checksum does not match";
    return false;
  }
  return true;
}

bool decodeSnapshotFile(const unsigned char* bytes, size_t size, SnapshotRecord& record, std::string& error) {
  SnapshotRecord read;
  SnapshotLayout layout;
  if (!decodeSnapshotHeader(bytes, size, read, layout, error)) return false;
  const unsigned char* data = bytes + layout.dataOffset;
  // Cannot wrap: a decoded header lies wholly within size.
  const size_t dataBytes = size - layout.dataOffset;
  if (!checkSnapshotData(layout, dataBytes, crcOf(layout.headerCrc, data, dataBytes), error)) return false;
  read.data = std::make_shared<const std::vector<unsigned char>>(data, data + dataBytes);
  record = std::move(read);
  return true;
}

bool decodeSnapshotFile(std::vector<unsigned char>&& file, SnapshotRecord& record, std::string& error) {
  SnapshotRecord read;
  SnapshotLayout layout;
  if (!decodeSnapshotHeader(file.data(), file.size(), read, layout, error)) return false;
  const size_t dataBytes = file.size() - layout.dataOffset;
  if (!checkSnapshotData(layout, dataBytes, crcOf(layout.headerCrc, file.data() + layout.dataOffset, dataBytes), error))
    return false;
  // The data stays in the file's buffer: no second copy of a bundle.
  file.erase(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(layout.dataOffset));
  // Erasing moved the data to the front without a new allocation, and the move hands that buffer
  // over.
  read.data = std::make_shared<const std::vector<unsigned char>>(std::move(file));
  record = std::move(read);
  return true;
}

std::string escapeSnapshotName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (isKept(c, i == 0)) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
    // Exactly 200 characters pass. Spaces take three each, so 66 of them fit (198) and 67 do not
    // (201).
    if (escaped.size() > kMaxEscapedSnapshotNameSize) return "";
  }
  return escaped;
}

std::optional<std::string> unescapeSnapshotName(const std::string& escaped) {
  if (escaped.empty() || escaped.size() > kMaxEscapedSnapshotNameSize) return std::nullopt;
  std::string name;
  for (size_t i = 0; i < escaped.size(); ++i) {
    const auto c = static_cast<unsigned char>(escaped[i]);
    if (c != '%') {
      // An empty name here means the first byte, matching i == 0 in escapeSnapshotName.
      if (!isKept(c, name.empty())) return std::nullopt;
      name += static_cast<char>(c);
      continue;
    }
    if (i + 2 >= escaped.size()) return std::nullopt;
    const int high = hexValue(escaped[i + 1]);
    const int low = hexValue(escaped[i + 2]);
    // A bad digit is -1 and makes this value meaningless; the next test drops it. "%41" is refused
    // too, since 'A' is kept unescaped.
    const auto decoded = static_cast<unsigned char>(high * 16 + low);
    // Only the one spelling escapeSnapshotName makes: a kept byte is never escaped.
    if (high < 0 || low < 0 || isKept(decoded, name.empty())) return std::nullopt;
    name += static_cast<char>(decoded);
    i += 2;
  }
  return name;
}

}  // namespace zqplatform
