/*
 * Packs the player's progress into one record tree for the cloud and turns such a tree back into
 * save files. Going out, build collects the running profile and group plus the saved files, and
 * serialize makes a block of fixed length from the tree. Coming in, apply writes the child records
 * into the incoming folder, swaps that folder in by renames, and then replaces the running profile
 * and group. The folders on disk are the only trace of how far a swap got, so
 * recoverInterruptedApply reads them after a stop and has to run before saves are read.
 */
#include "data/SaveGameBundle.h"

#include <sys/stat.h>

#include <sstream>

#include "base/GxLog.h"
#include "core/FileHelpers.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"
#include "data/ProfileClock.h"
#include "data/SaveGames.h"
#include "framework/core/Framework.h"
#include "party/Group.h"
#include "services/VorrakCloudManager.h"

namespace vorrak {
namespace SaveGameBundle {

namespace {

constexpr const char kMarker[] = "Debug Padding";
// sizeof counts the closing zero byte, so one is taken off, which leaves 13 for this text.
constexpr size_t kMarkerLength = sizeof(kMarker) - 1;

// The battle slots a bundle carries, in the order they are packed.
struct SlotWrapper {
  int32_t slot;
  uint16_t wrapperType;
  const char* fileName;
};
// The file names must match those SaveGames gives for the same slots, since build reads through
// getSlotFileName while applyFiles writes under fileName. The two-player slot is not listed, so
// its battles are not bundled.
constexpr SlotWrapper kSlotWrappers[] = {
    {kCampaignRestartSlot, kBundleCampaignRestartChunk, "campaign_restart.sav"},
    {kCampaignSlot, kBundleCampaignLevelChunk, "campaign_level.sav"},
    {kArenaSlot, kBundleArenaLevelChunk, "arena_level.sav"},
};

// The folder that keeps the current saves while the incoming ones take their place.
std::string previousDir() { return SaveGames::getSaveDir() + ".previous"; }

bool isDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The message lives on this stack frame, so a receiver must not keep the pointer after dispatch
// returns.
void dispatchPlain(int type) {
  const Message message(type);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

// The slot's record inside a wrapper: a full battle save or a bookmark.
DataChunk* wrappedSlot(DataChunk* wrapper) {
  if (!wrapper) return nullptr;
  if (DataChunk* battle = wrapper->getChild(kBattleChunk)) return battle;
  return wrapper->getChild(kGameStartParametersChunk);
}

// Writes the record and reads it back; false when either failed.
bool writeVerified(DataChunk* record, const std::string& path, const DataChunk::FileWriter& writer) {
  const bool written = DataChunk::saveToFile(record, path, writer);
  const DataChunk* check = written ? DataChunk::readFile(path) : nullptr;
  return check && check->getType() == record->getType();
}

// The incoming folder becomes the save folder; the old one is kept until that succeeded.
bool swapInIncoming() {
  const std::string saves = SaveGames::getSaveDir();
  const std::string incoming = SaveGames::getIncomingDir();
  const std::string previous = previousDir();
  removeDirectory(previous);
  // Without a save folder there is nothing to set aside, and nothing to put back if the second
  // rename fails.
  const bool hadSaves = isDirectory(saves);
  if (hadSaves && !renameFile(saves, previous)) return false;
  // Between the two renames no save folder exists; recoverInterruptedApply looks for exactly this
  // state.
  if (!renameFile(incoming, saves)) {
    if (hadSaves) renameFile(previous, saves);
    return false;
  }
  removeDirectory(previous);
  return true;
}

bool applyFiles(DataChunk* record, const DataChunk::FileWriter& writer) {
  struct Target {
    DataChunk* record;
    const char* name;
  };
  std::vector<Target> targets{{record->getChild(kPlayerProfileChunk), "user.sav"},
                              {record->getChild(kGroupChunk), "group.sav"},
                              {record->getChild(kWorldMapChunk), "worldmap.sav"}};
  for (const SlotWrapper& wrapper : kSlotWrappers) {
    targets.push_back({wrappedSlot(record->getChild(wrapper.wrapperType)), wrapper.fileName});
  }
  const std::string incoming = SaveGames::getIncomingDir();
  // Files left from an interrupted attempt would otherwise be swapped in along with the new ones.
  removeDirectory(incoming);
  createDirectories(incoming + "/");
  for (const Target& target : targets) {
    // A missing record is skipped and is no error: isValid has made sure of the profile and the
    // group, and the others are optional.
    if (!target.record || writeVerified(target.record, incoming + "/" + target.name, writer)) continue;
    gx::engineLog("SaveGameBundle: could not write %s; the saves are kept as they were", target.name);
    removeDirectory(incoming);
    return false;
  }
  if (swapInIncoming()) return true;
  gx::engineLog("SaveGameBundle: could not replace %s; the saves are kept as they were",
                SaveGames::getSaveDir().c_str());
  removeDirectory(incoming);
  return false;
}

}  // namespace

SaveGameBundleDescription describe() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  SaveGameBundleDescription description;
  description.description = "Level: " + std::to_string(profile->getPlayerLevel()) + "\n" +
                            "Gold: " + std::to_string(profile->getInventory()->getTotalCount(kItemGold)) + "\n" +
                            "Created on: " + zqutil::Framework::getDeviceName() + "\n";
  // Microseconds to milliseconds. build stamps the record itself with an earlier reading of the
  // clock, so the two times can differ slightly.
  description.timestamp = systemMicroseconds() / 1000;
  description.value = profile->getTotalPlayTime();
  return description;
}

Built build() {
  DataChunk* bundle = DataChunk::create(kSaveBundleChunk, 0);
  DataChunkOutputStream& out = *bundle->getOutputStream();
  out.writeString(PlayerProfile::getInstance()->getDeviceId());
  out.writeLong(systemMicroseconds() / 1000);
  // Sent before the files are read below, so that the state saved in response is what gets packed.
  dispatchPlain(kMsgSaveBundleBuilt);
  bundle->addChild(PlayerProfile::getInstance()->save());
  bundle->addChild(Group::getInstance()->createDataChunk());
  bundle->addChild(SaveGames::readWorldMapSave());
  for (const SlotWrapper& slot : kSlotWrappers) {
    DataChunk* saved = DataChunk::loadFromFile(SaveGames::getSlotFileName(slot.slot));
    // A slot without a save gets no wrapper, so applying this bundle later leaves that slot empty.
    if (!saved) continue;
    DataChunk* wrapper = DataChunk::create(slot.wrapperType, 0);
    wrapper->addChild(saved);
    bundle->addChild(wrapper);
  }
  Built built;
  if (!isValid(bundle)) return built;
  built.bundle = gx::gxShared(bundle);
  built.description = describe();
  return built;
}

Serialized serialize(const Built& built) { return serialize(built, VorrakCloudManager::getInstance()->isFlagSet(0)); }

// A tree of 1,000 bytes gets the 13-byte marker (1,013), zeros up to 2,999,987 and the marker
// again, which makes 3,000,000. On failure the description still comes back, so callers have to
// test the data.
Serialized serialize(const Built& built, bool debugLines) {
  Serialized serialized(built.description, ByteArray());
  std::ostringstream stream;
  if (!built.bundle || !DataChunk::write(built.bundle.get(), stream)) {
    gx::engineLog("SaveGameBundle: there is no bundle to serialise");
    return serialized;
  }
  std::string bytes = stream.str();
  const size_t treeSize = bytes.size();
  if (treeSize > kSerializedSize) {
    gx::engineLog("SaveGameBundle: the bundle is %zu bytes, more than the %zu a bundle may have", treeSize,
                  kSerializedSize);
    return serialized;
  }
  size_t marked = treeSize;
  // The first marker is added only when two fit, for trees up to 2,999,974 bytes. A tree of
  // 2,999,980 bytes gets seven zeros and the end marker alone.
  if (treeSize <= kSerializedSize - 2 * kMarkerLength) {
    bytes.append(kMarker, kMarkerLength);
    marked += kMarkerLength;
  }
  // With 13 bytes or fewer left, zeros fill them and the end marker is left out: a tree of
  // 2,999,990 bytes just gets ten zeros.
  const size_t paddedTo = kSerializedSize - marked > kMarkerLength ? kSerializedSize - kMarkerLength : kSerializedSize;
  bytes.resize(paddedTo > bytes.size() ? paddedTo : bytes.size(), '\0');
  if (bytes.size() <= kSerializedSize - kMarkerLength) bytes.append(kMarker, kMarkerLength);
  serialized.data = ByteArray::fromString(bytes);
  // OriginalSize is the tree alone, while FileSize and the checksum cover the padded block.
  if (debugLines) {
    serialized.description =
        "Timestamp: " + std::to_string(serialized.timestamp) + "\n" + "FileSize: " + std::to_string(bytes.size()) +
        "\n" + "OriginalSize: " + std::to_string(treeSize) + "\n" +
        "CRC32: " + std::to_string(serialized.data.crc32().getValue()) + "\n" + serialized.description;
  }
  return serialized;
}

bool isValid(DataChunk* record) {
  return record && record->getType() == kSaveBundleChunk && record->getChild(kPlayerProfileChunk) &&
         record->getChild(kGroupChunk);
}

bool apply(DataChunk* record) { return apply(record, {}); }

// The files are replaced first, since that step can fail and must then leave the running profile
// and group as they were. The message goes out last, so receivers that ask for either object get
// the new one.
bool apply(DataChunk* record, const DataChunk::FileWriter& writer) {
  if (!isValid(record)) {
    gx::engineLog("SaveGameBundle: refused a record that is no save bundle");
    return false;
  }
  if (!applyFiles(record, writer)) return false;
  Group::purgeInstance();
  PlayerProfile::purgeInstance();
  PlayerProfile::create(record->getChild(kPlayerProfileChunk));
  Group::getInstance(record->getChild(kGroupChunk));
  dispatchPlain(kMsgSaveBundleApplied);
  return true;
}

// Works out from the folders present where a swap stopped. A previous folder without a save folder
// means between the renames: the incoming folder then takes the save folder's name, or the
// previous one returns if the incoming one is missing or cannot be renamed.
void recoverInterruptedApply() {
  const std::string saves = SaveGames::getSaveDir();
  const std::string incoming = SaveGames::getIncomingDir();
  const std::string previous = previousDir();
  // Stopped between the two renames: the incoming files were complete and verified.
  if (!isDirectory(saves) && isDirectory(previous)) {
    if (!isDirectory(incoming) || !renameFile(incoming, saves)) renameFile(previous, saves);
  }
  // After a stop before the first rename the incoming folder may be half written; after the
  // second, the previous folder holds saves that were already replaced.
  removeDirectory(incoming);
  removeDirectory(previous);
}

}  // namespace SaveGameBundle
}  // namespace vorrak
