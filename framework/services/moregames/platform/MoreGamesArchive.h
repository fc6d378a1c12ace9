#ifndef ZQPLATFORM_MOREGAMESARCHIVE_H
#define ZQPLATFORM_MOREGAMESARCHIVE_H

#include <cstdint>
#include <string>

namespace zqplatform {

/// Unpacks the downloaded more-games archive into a folder. Every entry is checked before
/// anything is written: one that would land outside the folder (an absolute name or a ".."
/// step) or one past the limits refuses the whole archive.
class MoreGamesArchive {
 public:
  enum Result {
    kUnpacked,
    kOpenFailed,    ///< no zip archive
    kRefused,       ///< an unsafe entry or a limit; nothing written
    kDamaged,       ///< a broken entry (its data or its CRC); the folder holds part of the archive
    kWriteFailed,   ///< a file or folder could not be written (the disk full, say); likewise
  };
  struct Limits {
    uint32_t maxEntries = 2000;
    uint64_t maxUnpackedBytes = 64ull * 1024 * 1024;
  };

  /// Unpacks `zipPath` into the existing folder `destination`; logs one line when it refuses.
  static Result unpack(const std::string& zipPath, const std::string& destination, const Limits& limits);
  /// Whether the entry name stays inside the folder it is unpacked into.
  static bool isSafeEntryName(const std::string& name);
};

}  // namespace zqplatform

#endif
