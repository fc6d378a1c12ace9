/*
 * Builds the records that describe a cast and carries them through a data stream. The fields are
 * written and read back in one fixed order, so a change to a write needs the same change in its
 * read. A channel record puts its turn count behind the shared casting fields, and its read gives
 * up as soon as those fields fail. A failed read is reported through the return value, not by
 * repairing the record.
 */
#include "abilities/AbilityCastingInfo.h"

#include "base/GxLog.h"
#include "core/DataChunkStreams.h"
#include "data/AbilityData.h"
#include "units/Unit.h"

namespace vorrak {

ActorObject* AbilityTarget::getActor() const { return unit; }

AbilityCastingInfo::AbilityCastingInfo(const AbilityData* ability, const AbilityProgress& progress)
    : ability(ability), progress(progress) {}

AbilityCastingInfo::AbilityCastingInfo(const AbilityData* ability, const AbilityProgress& progress,
                                       const Coordinate& tile, uint8_t castKind, int32_t flags)
    : ability(ability), progress(progress), castKind(castKind), flags(flags), targetTiles{tile} {}

AbilityCastingInfo::AbilityCastingInfo(const AbilityData* ability, const AbilityProgress& progress, TileSet tiles,
                                       uint8_t castKind, int32_t flags)
    : ability(ability), progress(progress), castKind(castKind), flags(flags), targetTiles(std::move(tiles)) {}

const Coordinate* AbilityCastingInfo::getFirstTargetTile() const {
  // The pointer leads into the set itself, so it holds until that tile is erased or the set is
  // cleared or destroyed.
  return targetTiles.empty() ? nullptr : &*targetTiles.begin();
}

// A record whose definition is unknown keeps the id it was read with in its progress.
void AbilityCastingInfo::write(DataChunkOutputStream& stream) const {
  stream.writeString(ability ? ability->id : progress.getAbilityId());
  stream.writeInt(progress.getLevel());
  stream.writeShort(castKind);
  stream.writeInt(flags);
  stream.writeInt(static_cast<int32_t>(targetTiles.size()));
  for (const Coordinate& tile : targetTiles) {
    stream.writeInt(tile.x);
    stream.writeInt(tile.y);
  }
}

bool AbilityCastingInfo::read(DataChunkInputStream& stream) {
  const std::string id = stream.readString();
  ability = AbilityData::getById(id);
  // Replaces the whole progress, so the level has to be set after it or it would be lost.
  progress = AbilityProgress(id);
  progress.setLevel(stream.readInt());
  castKind = static_cast<uint8_t>(stream.readShort() & 0xff);
  flags = stream.readInt();
  targetTiles.clear();
  const int32_t count = stream.readInt();
  // Each tile takes eight bytes: a count beyond the payload ends in a failed read, never in a
  // loop over a claimed size.
  for (int32_t i = 0; i < count && !stream.hasFailed(); ++i) {
    Coordinate tile;
    tile.x = stream.readInt();
    tile.y = stream.readInt();
    // Checked again after both coordinates, so a tile cut off by the end of the data is not added.
    // A repeated tile merges in the set: a count of 3 with one repeat gives 2 tiles.
    if (!stream.hasFailed()) targetTiles.insert(tile);
  }
  // A negative count skips the loop without a failed read, so it is tested here as well.
  if (!stream.hasFailed() && count >= 0) return true;
  gx::engineLog("Cast record of '%s' is damaged (tile count %d); ignored", id.c_str(), count);
  return false;
}

AbilityTargetInfo::AbilityTargetInfo(AbilityCastingInfo&& info, int32_t isHit)
    : AbilityCastingInfo(std::move(info)), isHit(isHit) {
  // A moved-from set is valid but has unspecified contents; clearing it is what makes the source
  // reliably empty.
  info.targetTiles.clear();
}

AbilityChannelingInfo::AbilityChannelingInfo()
    : AbilityCastingInfo(nullptr, emptyAbilityProgress, TileSet(), kCastEmptyRecord, 0) {}

// Copies field by field, so knownHit falls back to -1 and the hit result and target lists stay
// behind.
AbilityChannelingInfo::AbilityChannelingInfo(const AbilityTargetInfo& info, int32_t turnsLeft)
    : AbilityCastingInfo(info.ability, info.progress, info.targetTiles, info.castKind, info.flags),
      turnsLeft(turnsLeft) {}

void AbilityChannelingInfo::write(DataChunkOutputStream& stream) const {
  AbilityCastingInfo::write(stream);
  stream.writeInt(turnsLeft);
}

std::shared_ptr<AbilityChannelingInfo> AbilityChannelingInfo::read(DataChunkInputStream& stream) {
  auto record = std::make_shared<AbilityChannelingInfo>();
  // The static read of this type hides the inherited one, hence the qualified call.
  if (!record->AbilityCastingInfo::read(stream)) return nullptr;
  record->turnsLeft = stream.readInt();
  if (!stream.hasFailed()) return record;
  gx::engineLog("Channel record of '%s' ends before its turns; ignored", record->progress.getAbilityId().c_str());
  return nullptr;
}

}  // namespace vorrak
