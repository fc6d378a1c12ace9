#ifndef ZQPLATFORM_SNAPSHOTFILE_H
#define ZQPLATFORM_SNAPSHOTFILE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/services/cloudstorage/platform/CloudStorageManager.h"

namespace zqplatform {

/// One copy of a snapshot as the folder store keeps it in a file.
///
/// Layout (little-endian): "VRKCLOUD", format 1 (u32), description (u32 length, bytes), value
/// (i64), timestamp in ms (i64), revision (u64), writer's installation id (u32 length, bytes),
/// data length (u64), CRC-32 of everything before it and of the data (u32), the data.
struct SnapshotRecord {
  std::string description;
  int64_t value = 0;
  /// When the copy was written, in ms since 1970.
  int64_t timestamp = 0;
  /// 1 for a new snapshot, one more with every write.
  uint64_t revision = 0;
  /// The installation that wrote the copy.
  std::string writer;
  /// Never null after a successful read.
  SnapshotBytes data;
};

/// Limits of what a file may hold; files from another computer are read with them.
constexpr uint64_t kMaxSnapshotDataSize = 16 * 1024 * 1024;
constexpr uint32_t kMaxSnapshotDescriptionSize = 64 * 1024;
constexpr uint32_t kMaxSnapshotWriterSize = 256;
/// The longest escaped name a file may carry.
constexpr size_t kMaxEscapedSnapshotNameSize = 200;

/// Where a file's data lies and what it must sum to, as its header says.
struct SnapshotLayout {
  uint64_t dataSize = 0;
  /// The file's checksum.
  uint32_t storedCrc = 0;
  /// The checksum of the header alone, to be continued over the data.
  uint32_t headerCrc = 0;
  size_t dataOffset = 0;
};

/// The file's bytes; the record's data may be null (no bytes).
std::vector<unsigned char> encodeSnapshotFile(const SnapshotRecord& record);
/// The largest file decodeSnapshotFile can accept, and the largest header.
size_t maxSnapshotFileSize();
size_t maxSnapshotHeaderSize();
/// Reads a whole file; false, with the reason in `error`, for anything that is not exactly one
/// intact record within the limits.
bool decodeSnapshotFile(const unsigned char* bytes, size_t size, SnapshotRecord& record, std::string& error);
/// The same, keeping the data in the file's buffer.
bool decodeSnapshotFile(std::vector<unsigned char>&& file, SnapshotRecord& record, std::string& error);

/// The steps of decodeSnapshotFile, for a file read piece by piece: the header from the first
/// bytes (the record without data), the checksum continued over the data, then the check of
/// the data's length and checksum.
bool decodeSnapshotHeader(const unsigned char* bytes, size_t size, SnapshotRecord& record, SnapshotLayout& layout,
                          std::string& error);
uint32_t continueSnapshotCrc(uint32_t crc, const unsigned char* bytes, size_t size);
bool checkSnapshotData(const SnapshotLayout& layout, uint64_t dataBytes, uint32_t crc, std::string& error);

/// The snapshot name as a file name part: letters, digits, '-', '_' and '.' (not first) stay,
/// every other byte becomes %XX. Empty for an empty name or one too long to escape.
std::string escapeSnapshotName(const std::string& name);
/// The name back from a part that escapeSnapshotName made; nothing for any other text.
std::optional<std::string> unescapeSnapshotName(const std::string& escaped);

}  // namespace zqplatform

#endif
