/*
 * Copies the name, description, timestamp and value of a cloud storage snapshot into a plain
 * SnapshotInfo record.
 */
#include "services/SnapshotData.h"

#include "framework/services/cloudstorage/CloudStorageSnapshot.h"

namespace solvane {

SnapshotInfo::SnapshotInfo(const zqutil::CloudStorageSnapshot& snapshot)
    : name(snapshot.getName()),
      description(snapshot.getDescription()),
      timestamp(snapshot.getTimestamp()),
      value(snapshot.getValue()) {}

}  // namespace solvane
