/*
 * Turns a unit record into a versioned chunk and back. The payload is a bare sequence of values
 * without names or tags, so writer and reader must keep the same order and widths; a field changed
 * on one side shifts everything after it. Lists carry their count in front. The reader gates the
 * later fields by chunk version and gives its verdict on damage only at the end, so a refused
 * record is already partly overwritten.
 */
#include "units/UnitSaveState.h"

#include <algorithm>
#include <sstream>

#include "base/GxLog.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"

namespace vorrak {

namespace {

// The writer stores kinds 0 to 5 and no others; the reader goes by the count in the chunk.
constexpr int kSavedResources = 6;

}  // namespace

DataChunk* UnitSaveState::toDataChunk() const {
  DataChunk* chunk = DataChunk::create(kUnitChunk, kVersion);
  DataChunkOutputStream& out = *chunk->getOutputStream();
  out.writeString(skin);
  out.writeInt(actorId);
  out.writeInt(dataIndex);
  out.writeInt(characterLevel);
  out.writeInt(levelFlag ? 1 : 0);
  out.writeInt(invincible ? 1 : 0);
  out.writeFloat(invincibleFraction);
  out.writeString(ownerFactionId);
  out.writeInt(placeholder);
  out.writeString(name);
  out.writeInt(supply);
  out.writeInt(carrierId);
  out.writeInt(savedFlagA);
  out.writeInt(savedFlagB);
  out.writeInt(killCount);
  out.writeInt(tileX);
  out.writeInt(tileY);
  out.writeInt(zeroA);
  out.writeInt(fuel);
  out.writeInt(turnCounter);
  out.writeInt(reserved);
  out.writeInt(state);
  out.writeInt(zeroB);
  out.writeInt(kSavedResources);
  // A missing kind is written as 0: a map holding only kind 2 with 7 gives 0, 0, 7, 0, 0, 0 after
  // the count 6, and comes back with six entries.
  for (int kind = 0; kind < kSavedResources; ++kind) {
    const auto found = resources.find(kind);
    out.writeInt(found == resources.end() ? 0 : found->second);
  }
  for (const std::vector<int32_t>* list : {&firstIntList, &secondIntList}) {
    out.writeInt(static_cast<int32_t>(list->size()));
    for (int32_t value : *list) out.writeInt(value);
  }
  out.writeInt(static_cast<int32_t>(abilities.size()));
  for (const AbilityProgress& progress : abilities) progress.write(out);
  out.writeInt(static_cast<int32_t>(cooldowns.size()));
  for (const auto& entry : cooldowns) {
    out.writeString(entry.first);
    out.writeInt(entry.second);
  }
  out.writeInt(static_cast<int32_t>(savedBuffs.size()));
  for (const SavedBuff& buff : savedBuffs) {
    out.writeString(buff.buffId);
    out.writeInt(buff.sourceActorId);
    out.writeInt(buff.remainingTurns);
    buff.progress.write(out);
  }
  out.writeShort(wantsToTalk ? 1 : 0);
  out.writeShort(static_cast<int16_t>(deathCount));
  out.writeShort(changedFaction ? 1 : 0);
  // From here the order follows the reader's version gates: summoner and flags from 1, lifetime
  // from 2, pose from 3, tiles and auras from 4. A further field belongs after the auras, with its
  // own gate and a raised kVersion.
  out.writeInt(summonerId);
  out.writeInt(summonFlags);
  out.writeInt(lifetime);
  out.writeShort(static_cast<int16_t>(airplaneLanded));
  out.writeShort(static_cast<int16_t>(onTiles));
  out.writeInt(static_cast<int32_t>(auras.size()));
  for (const SavedAura& aura : auras) {
    out.writeString(aura.auraId);
    out.writeInt(aura.sourceActorId);
    aura.progress.write(out);
  }
  if (componentChunk) chunk->addChild(componentChunk.get());
  return chunk;
}

// A null chunk is refused without a log line and leaves the record untouched.
bool UnitSaveState::fromDataChunk(DataChunk* chunk) {
  if (!chunk) return false;
  ChunkPayloadReader in(chunk->getPayload());
  skin = in.readString();
  actorId = in.readInt();
  dataIndex = in.readInt();
  characterLevel = in.readInt();
  levelFlag = in.readInt() != 0;
  invincible = in.readInt() != 0;
  invincibleFraction = in.readFloat();
  ownerFactionId = in.readString();
  placeholder = in.readInt();
  name = in.readString();
  supply = in.readInt();
  carrierId = in.readInt();
  savedFlagA = in.readInt();
  savedFlagB = in.readInt();
  killCount = in.readInt();
  tileX = in.readInt();
  tileY = in.readInt();
  zeroA = in.readInt();
  fuel = in.readInt();
  turnCounter = in.readInt();
  reserved = in.readInt();
  state = in.readInt();
  zeroB = in.readInt();
  resources.clear();
  // The number passed is the least bytes one entry takes, which bounds a damaged count: 40
  // remaining bytes cannot hold more than 10 resources.
  const int32_t resourceCount = in.readCount(4, "resources");
  for (int32_t kind = 0; kind < resourceCount; ++kind) resources[kind] = in.readInt();
  for (std::vector<int32_t>* list : {&firstIntList, &secondIntList}) {
    list->assign(static_cast<size_t>(in.readCount(4, "list values")), 0);
    for (int32_t& value : *list) value = in.readInt();
  }
  // An ability progress is at least an empty id, a level and flags.
  abilities.assign(static_cast<size_t>(in.readCount(12, "abilities")), AbilityProgress());
  for (AbilityProgress& progress : abilities) progress.read(in.stream());
  cooldowns.clear();
  const int32_t cooldownCount = in.readCount(8, "cooldowns");
  // The map grows entry by entry, so the loop stops once the reader has failed instead of adding
  // the rest of a damaged list. A repeated id keeps its last value.
  for (int32_t i = 0; i < cooldownCount && !in.failed(); ++i) {
    std::string id = in.readString();
    cooldowns[id] = in.readInt();
  }
  // The 24 bytes are an empty id (4), the source (4), the turns (4) and an ability progress (12).
  savedBuffs.assign(static_cast<size_t>(in.readCount(24, "buffs")), SavedBuff());
  for (SavedBuff& buff : savedBuffs) {
    buff.buffId = in.readString();
    buff.sourceActorId = in.readInt();
    buff.remainingTurns = in.readInt();
    buff.progress.read(in.stream());
  }
  wantsToTalk = in.readShort() != 0;
  deathCount = in.readShort();
  changedFaction = in.readShort() != 0;
  // Version 0 leaves both as they are, so a freshly made record keeps -1 and 0.
  if (chunk->getVersion() >= 1) {
    summonerId = in.readInt();
    summonFlags = in.readInt();
  }
  lifetime = chunk->getVersion() >= 2 ? in.readInt() : -1;
  // The pose cannot be told from the tile: an airplane made on a supply tile outside every
  // tower's reach stands there landed.
  airplaneLanded = chunk->getVersion() >= 3 ? in.readShort() : -1;
  onTiles = -1;
  // False makes applySaveState gather the auras anew; a version 4 chunk with a count of 0 restores
  // none instead.
  aurasSaved = chunk->getVersion() >= 4;
  auras.clear();
  if (aurasSaved) {
    onTiles = in.readShort();
    // An aura is at least an empty id, a source and an ability progress.
    auras.assign(static_cast<size_t>(in.readCount(20, "auras")), SavedAura());
    for (SavedAura& aura : auras) {
      aura.auraId = in.readString();
      aura.sourceActorId = in.readInt();
      aura.progress.read(in.stream());
    }
  }
  componentChunk = gx::gxShared(chunk->getChild(kComponentStatesChunk));
  if (!in.failed()) return true;
  gx::engineLog("UnitSaveState: refused a damaged unit record: %s", in.describeProblem().c_str());
  return false;
}

}  // namespace vorrak
