#ifndef VORRAK_SERVICES_SNAPSHOTDATA_H
#define VORRAK_SERVICES_SNAPSHOTDATA_H

#include <cstdint>
#include <string>

#include "core/ByteArray.h"

namespace zqutil {
class CloudStorageSnapshot;
}

namespace solvane {

/// The description of one cloud copy: the game stores lines of "name: value" in the
/// description, the save's play time as the value and its time in ms since 1970.
struct SnapshotInfo {
  SnapshotInfo() = default;
  SnapshotInfo(std::string name, std::string description, int64_t timestamp, int64_t value)
      : name(std::move(name)), description(std::move(description)), timestamp(timestamp), value(value) {}
  /// The snapshot's name, description, timestamp and value.
  explicit SnapshotInfo(const zqutil::CloudStorageSnapshot& snapshot);

  std::string name;
  std::string description;
  int64_t timestamp = 0;
  int64_t value = 0;
};

/// A description with the bytes of a write; a write uses the description, the value and the
/// bytes.
struct SnapshotData : SnapshotInfo {
  SnapshotData() = default;
  SnapshotData(const SnapshotInfo& info, vorrak::ByteArray data) : SnapshotInfo(info), data(std::move(data)) {}

  vorrak::ByteArray data;
};

}  // namespace solvane

#endif
