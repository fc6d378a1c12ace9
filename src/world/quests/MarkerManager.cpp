/*
 * Keeps quest markers in two lists, one for markers on a tile and one for markers that follow a
 * target name, and sends messages through the dispatcher when they are to be shown or removed.
 * Requests to add or remove a marker both change a list and send a message, while the incoming
 * battle, turn and unit messages only repeat what the lists already hold. Receivers may call back
 * into the manager during a dispatch, so the code sends copies and looks records up again
 * afterwards. Saving writes both lists into one chunk, and loading takes either both lists or
 * nothing.
 */
#include "quests/MarkerManager.h"

#include <algorithm>

#include "abilities/AbilityMessages.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr uint16_t kVersion = 1;
constexpr int kUnitCreatedPriority = 10;
constexpr char kSpawnSuffix[] = "_spawn";
/// The least a saved record takes: two empty strings, two ints and three flags.
constexpr size_t kLeastRecordBytes = 4 + 4 + 4 + 4 + 2 + 2 + 2;

void announce(int type, const MarkerData& marker) {
  const CustomValueMessage<MarkerData> message(type, marker);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

void announceTileGone(const Coordinate& tile) {
  const CoordinateMessage message(kMsgTileMarkerRemoved.value, tile);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

void announceTargetGone(const std::string& targetName) {
  const CustomValueMessage<std::string> message(kMsgTargetMarkersRemoved.value, targetName);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

// The predicate holds a reference to the name, so the string must outlive the search that uses it.
auto namedLike(const std::string& name) {
  return [&name](const MarkerData& marker) { return marker.name == name; };
}

// The order and widths here must match readRecords. A new field belongs at the end, under a higher
// kVersion, so that older records can still be told apart.
void writeRecord(DataChunkOutputStream* out, const MarkerData& marker) {
  out->writeString(marker.name);
  out->writeInt(marker.tile.x);
  out->writeInt(marker.tile.y);
  out->writeString(marker.targetName);
  out->writeShort(marker.crosshair ? 1 : 0);
  out->writeShort(marker.visible ? 1 : 0);
  out->writeShort(marker.withSpawnSuffix ? 1 : 0);
}

/// Reads a count and that many records; false when the payload cannot hold them.
bool readRecords(ChunkPayloadReader& in, uint16_t version, std::vector<MarkerData>& records) {
  // Reading the count as unsigned undoes the cast made when saving: 40000 records are stored as
  // the short -25536 and come back as 40000.
  const int count = static_cast<uint16_t>(in.readShort());
  // Version 0 records lack the last flag, so they take at least 20 bytes instead of 22. With 60
  // bytes left, a count of 3 passes at version 0 (60 / 20 = 3) but is refused at version 1 (60 /
  // 22 = 2), before a record is read.
  const size_t leastBytes = version >= 1 ? kLeastRecordBytes : kLeastRecordBytes - 2;
  if (in.failed() || static_cast<size_t>(count) > in.remaining() / leastBytes) return false;
  for (int i = 0; i < count; ++i) {
    MarkerData marker;
    marker.name = in.readString();
    marker.tile.x = in.readInt();
    marker.tile.y = in.readInt();
    marker.targetName = in.readString();
    marker.crosshair = in.readShort() != 0;
    marker.visible = in.readShort() != 0;
    // For version 0 the short-circuit keeps the read from happening; otherwise it would consume
    // the first bytes of the next record.
    marker.withSpawnSuffix = version >= 1 && in.readShort() != 0;
    if (in.failed()) return false;
    records.push_back(std::move(marker));
  }
  return true;
}

}  // namespace

MarkerManager::MarkerManager() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgBattleStarted, 0);
  bus->addReceiver(this, kMsgTurnStartComplete, 0);
  bus->addReceiver(this, kMsgUnitCreated, kUnitCreatedPriority);
}

// The registrations use this object's pointer, so they have to end with it.
MarkerManager::~MarkerManager() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void MarkerManager::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgBattleStarted:
      // The loop runs over a copy, because a receiver that adds or removes a marker would
      // invalidate iterators into the member list.
      for (const MarkerData& marker : std::vector<MarkerData>(m_tileMarkers)) announce(kMsgTileMarkerAdded, marker);
      return;
    case kMsgTurnStartComplete: {
      const auto* turn = messageAs(message, kMsgTurnStartComplete);
      if (!turn || !turn->getPlayer() || turn->getPlayer()->isAi()) return;
      for (const MarkerData& marker : std::vector<MarkerData>(m_targetMarkers)) announce(kMsgTargetMarkerAdded, marker);
      return;
    }
    case kMsgUnitCreated: {
      const auto* created = messageAs(message, kMsgUnitCreated);
      if (!created || !created->getUnit()) return;
      const std::string name = created->getUnit()->getName();
      // A marker for "wolf" matches a new unit called "wolf" and, with the suffix flag, also
      // "wolf_spawn", but not "wolf_spawn2". The search stops at the first matching record, so one
      // new unit causes at most one message.
      const auto found =
          std::find_if(m_targetMarkers.begin(), m_targetMarkers.end(), [&name](const MarkerData& marker) {
            return marker.targetName == name || (marker.withSpawnSuffix && marker.targetName + kSpawnSuffix == name);
          });
      if (found != m_targetMarkers.end()) announce(kMsgTargetMarkerAdded, MarkerData(*found));
      return;
    }
    default:
      return;
  }
}

void MarkerManager::addMarker(const std::string& name, const Coordinate& tile, const std::string& targetName,
                              bool tileMarker, bool hoverMarker, bool includeChildren) {
  MarkerData marker;
  marker.name = name;
  marker.tile = tile;
  marker.targetName = targetName;
  marker.crosshair = tileMarker;
  marker.visible = hoverMarker;
  marker.withSpawnSuffix = includeChildren;
  // The target name alone picks the list; a tile given along with it is stored but does not make a
  // tile marker. Target markers are announced before they enter their list, tile markers after, so
  // receivers that read the lists see a different state in each case.
  if (!targetName.empty()) {
    announce(kMsgTargetMarkerAdded, marker);
    m_targetMarkers.push_back(std::move(marker));
    return;
  }
  m_tileMarkers.push_back(std::move(marker));
  // A copy is sent because a receiver that adds another tile marker could make the vector
  // reallocate and leave a reference to its last element dangling.
  announce(kMsgTileMarkerAdded, MarkerData(m_tileMarkers.back()));
}

void MarkerManager::removeMarker(const std::string& name) {
  const auto target = std::find_if(m_targetMarkers.begin(), m_targetMarkers.end(), namedLike(name));
  if (target != m_targetMarkers.end()) {
    // The message carries the target's name, not the marker's. It is copied first, since the
    // record may move or vanish while receivers run.
    const std::string targetName = target->targetName;
    announceTargetGone(targetName);
    // The map's receivers may have changed the list meanwhile.
    const auto again = std::find_if(m_targetMarkers.begin(), m_targetMarkers.end(), namedLike(name));
    if (again != m_targetMarkers.end()) m_targetMarkers.erase(again);
    return;
  }
  // Tile markers are searched only when no target marker has the name. With duplicates, one call
  // removes one record, the first.
  const auto onTile = std::find_if(m_tileMarkers.begin(), m_tileMarkers.end(), namedLike(name));
  if (onTile == m_tileMarkers.end()) return;
  announceTileGone(onTile->tile);
  // The first iterator may be invalid after the dispatch, so the record is found again before it
  // is erased.
  const auto again = std::find_if(m_tileMarkers.begin(), m_tileMarkers.end(), namedLike(name));
  if (again != m_tileMarkers.end()) m_tileMarkers.erase(again);
}

void MarkerManager::removeAllTileMarkers() {
  std::vector<MarkerData> gone;
  // The swap empties the member list before the first message, so a marker that a receiver adds
  // meanwhile is kept and the loop is not disturbed.
  gone.swap(m_tileMarkers);
  for (const MarkerData& marker : gone) announceTileGone(marker.tile);
}

void MarkerManager::removeAllTargetMarkers() {
  std::vector<MarkerData> gone;
  gone.swap(m_targetMarkers);
  for (const MarkerData& marker : gone) announceTargetGone(marker.targetName);
}

DataChunk* MarkerManager::toDataChunk() const {
  DataChunk* chunk = DataChunk::create(kMarkersChunk, kVersion);
  DataChunkOutputStream* out = chunk->getOutputStream();
  // Tile markers come first, each list led by its own count; fromDataChunk depends on this order.
  for (const std::vector<MarkerData>* list : {&m_tileMarkers, &m_targetMarkers}) {
    out->writeShort(static_cast<int16_t>(static_cast<uint16_t>(list->size())));
    for (const MarkerData& marker : *list) writeRecord(out, marker);
  }
  return chunk;
}

bool MarkerManager::fromDataChunk(DataChunk* chunk) {
  if (!chunk) return false;
  ChunkPayloadReader in(chunk->getPayload());
  std::vector<MarkerData> tileMarkers;
  std::vector<MarkerData> targetMarkers;
  // Both lists are read into locals first, so damage in the second one also leaves the members
  // untouched.
  if (!readRecords(in, chunk->getVersion(), tileMarkers) || !readRecords(in, chunk->getVersion(), targetMarkers)) {
    gx::engineLog("MarkerManager: the saved markers are damaged; none is restored");
    return false;
  }
  // Loaded records join those already present without a check for duplicates, so loading the same
  // chunk twice doubles its markers.
  m_tileMarkers.insert(m_tileMarkers.end(), tileMarkers.begin(), tileMarkers.end());
  m_targetMarkers.insert(m_targetMarkers.end(), targetMarkers.begin(), targetMarkers.end());
  return true;
}

}  // namespace vorrak
