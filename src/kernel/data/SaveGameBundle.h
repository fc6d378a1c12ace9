#ifndef VORRAK_DATA_SAVEGAMEBUNDLE_H
#define VORRAK_DATA_SAVEGAMEBUNDLE_H

#include <cstdint>
#include <string>

#include "base/GxSharedPtr.h"
#include "core/ByteArray.h"
#include "core/DataChunk.h"

namespace vorrak {

/// What a save bundle holds, as the cloud popups show it.
struct SaveGameBundleDescription {
  SaveGameBundleDescription() = default;
  /// A description of a cloud snapshot.
  SaveGameBundleDescription(std::string title, std::string text, int64_t timestamp, int64_t playTime)
      : title(std::move(title)), text(std::move(text)), timestamp(timestamp), playTime(playTime) {}

  std::string title;
  /// "Level: …", "Gold: …" and "Created on: …" lines.
  std::string text;
  int64_t timestamp = 0;  ///< milliseconds since 1970
  int64_t playTime = 0;   ///< seconds
};

/// The whole progress of a player as one record tree (type 1000) for the cloud: the profile, the
/// roster, the world map and the campaign and arena battle slots. A bundle may come from another
/// device, so applying one trusts nothing in it but records of the expected types.
namespace SaveGameBundle {

/// A bundle with its description; no bundle and an empty description when it would lack the
/// profile or the roster.
struct Built {
  gx::gx_shared_ptr<DataChunk> bundle;
  SaveGameBundleDescription description;
};

/// A bundle as the cloud stores it: the tree's bytes padded to exactly kSerializedSize.
struct Serialized {
  std::string title;
  std::string text;
  int64_t timestamp = 0;
  int64_t playTime = 0;
  ByteArray data;  ///< empty when the bundle could not be serialised
};

constexpr size_t kSerializedSize = 3000000;

/// Has the battle and the world map save their state (message 275), saves the profile and packs
/// the saved files.
Built build();
/// The description of the current profile.
SaveGameBundleDescription describe();
/// The tree, "Debug Padding", zero bytes and the marker again, to kSerializedSize bytes. A tree
/// too large for that is refused with a log line: `data` stays empty.
Serialized serialize(const Built& built);
/// True for a record of type 1000 with a profile (35) and a roster (28) child.
bool isValid(DataChunk* record);
/// Replaces the saves with the bundle's: the files are written and verified in the incoming
/// folder, which then takes the place of the save folder; the profile and the roster are made
/// anew from the bundle (message 276). False, with the saves and the running profile untouched,
/// when the record is no valid bundle or a file could not be written.
bool apply(DataChunk* record);
/// The same, writing the files through another writer (tests interrupt the writing with it).
bool apply(DataChunk* record, const DataChunk::FileWriter& writer);
/// Finishes or undoes a replacement that was interrupted; run at start, before a save is read.
void recoverInterruptedApply();

}  // namespace SaveGameBundle
}  // namespace vorrak

#endif
