// A snapshot file of the cloud folder, which may come from another computer: read with every
// length bounded and the checksum verified. What reads must be exactly what writing that
// record makes, so nothing in a file is ignored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/services/cloudstorage/platform/SnapshotFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqplatform::SnapshotRecord record;
  std::string error;
  if (!zqplatform::decodeSnapshotFile(data, size, record, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const std::vector<unsigned char> written = zqplatform::encodeSnapshotFile(record);
  if (written.size() != size || !std::equal(written.begin(), written.end(), data)) __builtin_trap();
  // The same bytes seen as a file name part.
  const std::string text(reinterpret_cast<const char*>(data), size < 256 ? size : 256);
  if (std::optional<std::string> name = zqplatform::unescapeSnapshotName(text)) {
    if (zqplatform::escapeSnapshotName(*name) != text) __builtin_trap();
  }
  return 0;
}
