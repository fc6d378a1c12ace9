#ifndef VORRAK_DATA_SAVEGAMEBUNDLE_H
#define VORRAK_DATA_SAVEGAMEBUNDLE_H

#include <cstdint>
#include <string>

#include "base/GxSharedPtr.h"
#include "core/ByteArray.h"
#include "core/DataChunk.h"
#include "services/SnapshotData.h"

namespace vorrak {

/// What a save bundle holds, as the cloud popups show it: an empty name, "Level: …", "Gold: …"
/// and "Created on: …" lines, the time in ms since 1970 and the play time in seconds as value.
using SaveGameBundleDescription = solvane::SnapshotInfo;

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

/// A bundle as the cloud stores it: its description with the tree's bytes padded to exactly
/// kSerializedSize (no bytes when the bundle could not be serialised).
using Serialized = solvane::SnapshotData;

constexpr size_t kSerializedSize = 3000000;

/// Has the battle and the world map save their state (message 275), saves the profile and packs
/// the saved files.
Built build();
/// The description of the current profile.
SaveGameBundleDescription describe();
/// The tree, "Debug Padding", zero bytes and the marker again, to kSerializedSize bytes. A tree
/// too large for that is refused with a log line: `data` stays empty. With the game cloud
/// manager's debug flag, "Timestamp", "FileSize", "OriginalSize" and "CRC32" lines go before
/// the description.
Serialized serialize(const Built& built);
Serialized serialize(const Built& built, bool debugLines);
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
