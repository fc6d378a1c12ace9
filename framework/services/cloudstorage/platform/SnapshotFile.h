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

/// The file's bytes; the record's data may be null (no bytes).
std::vector<unsigned char> encodeSnapshotFile(const SnapshotRecord& record);
/// The largest file decodeSnapshotFile can accept.
size_t maxSnapshotFileSize();
/// Reads a whole file; false, with the reason in `error`, for anything that is not exactly one
/// intact record within the limits.
bool decodeSnapshotFile(const unsigned char* bytes, size_t size, SnapshotRecord& record, std::string& error);

/// The snapshot name as a file name part: letters, digits, '-', '_' and '.' (not first) stay,
/// every other byte becomes %XX. Empty for an empty name or one too long to escape.
std::string escapeSnapshotName(const std::string& name);
/// The name back from a part that escapeSnapshotName made; nothing for any other text.
std::optional<std::string> unescapeSnapshotName(const std::string& escaped);

}  // namespace zqplatform

#endif
