// The saved forms of interactable objects: the state of a level object (chunk 24) and a whole
// object made during the battle (chunk 27).
#include <array>

#include "base/GxLog.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractalbeObjectSerializable.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"

namespace vorrak {

namespace {

// The four strings carry no count of their own, so readCustomValues must take exactly four from
// the same place in the record.
void writeCustomValues(DataChunkOutputStream& out, const std::array<std::string, 4>& values) {
  for (const std::string& value : values) out.writeString(value);
}

void readCustomValues(DataChunkInputStream& in, std::array<std::string, 4>& values) {
  for (std::string& value : values) value = in.readString();
}

}  // namespace

// An object made at run time gives null here, because the script manager saves it whole through
// InteractalbeObjectSerializable. The fields follow the order loadState reads them in, except the
// unique id: the manager reads that first to find the object.
DataChunk* InteractableObject::toDataChunk() {
  if (m_createdAtRunTime) return nullptr;
  DataChunk* chunk = DataChunk::create(kInteractableObjectChunk, kStateVersion);
  DataChunkOutputStream& out = *chunk->getOutputStream();
  out.writeString(m_uniqueId);
  out.writeShort(static_cast<int16_t>(m_state));
  out.writeShort(m_rewarded ? 1 : 0);
  out.writeString(m_factionId);
  out.writeShort(static_cast<int16_t>(m_lootKind));
  out.writeInt(getActorId());
  writeCustomValues(out, m_customValues);
  return chunk;
}

// Expects the stream just behind the unique id. All fields go into locals first, so a record cut
// short returns false with the object unchanged.
bool InteractableObject::loadState(DataChunkInputStream& in, int version) {
  const int state = in.readShort();
  const bool rewarded = in.readShort() != 0;
  // These starting values stand in for fields that older records lack. A version 1 record brings a
  // faction, but the object keeps its loot kind and its actor id.
  std::string factionId = m_factionId;
  int lootKind = m_lootKind;
  int actorId = -1;
  if (version >= 1) factionId = in.readString();
  if (version >= 2) lootKind = in.readShort();
  if (version >= 3) actorId = in.readInt();
  std::array<std::string, 4> customValues;
  readCustomValues(in, customValues);
  if (in.hasFailed()) {
    gx::engineLog("InteractableObject: refused a damaged state record (version %d) of '%s'", version,
                  m_uniqueId.c_str());
    return false;
  }
  // The flag covers every change below, including what setState calls. It is raised only after the
  // refusal above, so a damaged record cannot leave it set.
  m_initialising = true;
  setState(state);
  m_rewarded = rewarded;
  m_factionId = factionId;
  m_lootKind = lootKind;
  // -1 means the record names no actor. With current id 7 and saved id 12, entry 7 is dropped only
  // if it still leads to this object, so another actor registered under 7 keeps its place; then 12
  // is registered.
  if (actorId != -1) {
    if (getActorId() != -1 && getActorId() != actorId && ActorObject::findActor(getActorId()) == this)
      ActorObject::unregisterActor(getActorId());
    setActorId(actorId);
    ActorObject::registerActorWithId(this, actorId);
  }
  m_customValues = customValues;
  if (m_rewarded && m_rewardMode == 1) removeActivationComponents();
  m_initialising = false;
  return true;
}

InteractalbeObjectSerializable::InteractalbeObjectSerializable(InteractableObject& object)
    : tile(object.getTilePosition()),
      drawLayer(object.getMapLayer()),
      zOrder(static_cast<float>(object.getZOrder())),
      lootKind(object.getLootKind()),
      actorId(object.getActorId()),
      abilityId(object.getAbilityId()),
      name(object.getName()),
      spineFile(object.getSpineFile()),
      skin(object.getSkin()),
      animation(object.getAnimation()),
      scriptFile(object.getScriptName()),
      factionId(object.getFactionId()),
      abilityLevel(object.getAbilityLevel()) {
  for (int i = 0; i < 4; ++i) customValues[static_cast<size_t>(i)] = object.getCustomValue(i);
}

DataChunk* InteractalbeObjectSerializable::toDataChunk() const {
  DataChunk* chunk = DataChunk::create(kInteractableStateChunk, kVersion);
  DataChunkOutputStream& out = *chunk->getOutputStream();
  out.writeInt(tile.x);
  out.writeInt(tile.y);
  writeCustomValues(out, customValues);
  out.writeInt(drawLayer);
  out.writeFloat(zOrder);
  out.writeShort(static_cast<int16_t>(lootKind));
  out.writeInt(actorId);
  out.writeString(abilityId);
  out.writeString(name);
  out.writeString(spineFile);
  out.writeString(skin);
  out.writeString(animation);
  out.writeString(scriptFile);
  out.writeString(factionId);
  out.writeInt(abilityLevel);
  return chunk;
}

// Reads into a separate value and moves it over this one at the end, so a refused record leaves
// the fields as they were.
bool InteractalbeObjectSerializable::read(DataChunk& chunk) {
  const int version = chunk.getVersion();
  DataChunkInputStream& in = *chunk.getInputStream();
  InteractalbeObjectSerializable saved;
  saved.tile.x = in.readInt();
  saved.tile.y = in.readInt();
  readCustomValues(in, saved.customValues);
  saved.drawLayer = in.readInt();
  saved.zOrder = in.readFloat();
  saved.lootKind = in.readShort();
  // Version 0 ends with the loot kind, version 1 adds the name through the ability level, and
  // version 2 puts the actor and ability ids before the name.
  if (version >= 1) {
    if (version >= 2) {
      saved.actorId = in.readInt();
      saved.abilityId = in.readString();
    }
    saved.name = in.readString();
    saved.spineFile = in.readString();
    saved.skin = in.readString();
    saved.animation = in.readString();
    saved.scriptFile = in.readString();
    saved.factionId = in.readString();
    saved.abilityLevel = in.readInt();
  }
  if (in.hasFailed()) {
    gx::engineLog("InteractalbeObjectSerializable: refused a damaged object record (version %d, %zu bytes)", version,
                  chunk.getPayload().size());
    return false;
  }
  if (!isPlainScriptName(saved.scriptFile)) {
    gx::engineLog("InteractalbeObjectSerializable: refused an object record whose script '%s' is not under lua/",
                  saved.scriptFile.c_str());
    return false;
  }
  // A version 1 record has no actor id, so a new one is drawn, and only after both refusals.
  if (version == 1) saved.actorId = ActorObject::nextId();
  *this = std::move(saved);
  return true;
}

// Accepts relative names without a ".." part. An empty name passes, since it stands for an object
// without a script.
bool isPlainScriptName(const std::string& name) {
  if (name.empty()) return true;
  if (name.front() == '/' || name.front() == '\\' || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    // Compares whole parts between separators: "a/../b" is refused at its second part, while
    // "a..b" is a single part and passes.
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace vorrak
