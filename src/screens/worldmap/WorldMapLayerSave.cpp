// "worldmap.sav" and the settling of the return from a battle started on the world map.
#include "base/GxLog.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "hud/Signpost.h"
#include "party/AchievementTriggers.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/Location.h"
#include "worldmap/LocationNameScroll.h"
#include "worldmap/LocationRestore.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldmapPosition.h"

namespace vorrak {

namespace {

// load reads later fields only when the record's version covers them: the difficulty index from 1,
// the winter flag from 2. A further field belongs after those two with a higher version, or
// existing files would be read out of step.
constexpr uint16_t kWorldMapSaveVersion = 2;
constexpr char kNormalMapName[] = "MAP_NORMAL";
constexpr int kLostBattleMode = 2;
constexpr int kWonBattleMode = 3;

/// The map a battle at the location played: its first override's, else the normal one.
std::string playedMapName(const Location& location) {
  const std::vector<LocationOverride>& overrides = location.getOverrides();
  if (overrides.empty() || overrides.front().getMap().empty()) return kNormalMapName;
  return overrides.front().getMap();
}

void postMapResult(int type, const std::string& location, const std::string& map) {
  GameEventDispatcher::getInstance()->post(new CustomValuesMessage<std::string, std::string>(type, location, map));
}

}  // namespace

void WorldMapLayer::save() {
  // Until load has run, the members hold nothing from the file, and writing them would replace the
  // player's saved world. load sets the flag even when it finds no usable file, so a fresh world
  // can be saved too.
  if (!m_loaded) return;
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->clearWorldMapMode();
  profile->save();

  DataChunk* root = DataChunk::create(kWorldMapChunk, kWorldMapSaveVersion);
  DataChunkOutputStream& out = *root->getOutputStream();
  // The fields carry no tags: this sequence and these widths are the format, and load reads them
  // back in the same order.
  out.writeString(m_lastLocationName);
  out.writeShort(static_cast<int16_t>(m_lastLocationKind));
  out.writeShort(static_cast<int16_t>(m_lastMapId));
  out.writeString(m_lastGroupName);
  out.writeInt(m_eventsWon);
  out.writeInt(m_encountersWon);
  out.writeShort(static_cast<int16_t>(m_pendingEncounterId));
  out.writeShort(static_cast<int16_t>(m_encounterDifficultyIndex));
  out.writeShort(m_winterMap ? 1 : 0);
  // Random encounters and waypoints are made again on the way; they are not kept.
  for (Location* location : m_locations) {
    if (location->getKind() == Location::kKindFixed || location->getKind() == Location::kKindEvent) {
      root->addChild(location->save());
    }
  }
  root->addChild(m_questHandler.save());
  root->addChild(m_worldEvents.toDataChunk());
  if (m_partyMarker) root->addChild(m_partyMarker->toDataChunk());
  for (const LocationMapQuestStamp& stamp : m_questStamps) root->addChild(stamp.toDataChunk());
  if (!DataChunk::saveToFile(root, SaveGames::getFilePath(kSaveFileName))) {
    GXLOG("WorldMapLayer: '%s' could not be written; the previous file stays", kSaveFileName);
  }
}

// Restores the members from the file, settles a battle the player has come back from, then writes
// the result back. False means there was no usable record; the map still counts as loaded, so
// later saves go through.
bool WorldMapLayer::load(int mapMode) {
  DataChunk* root = DataChunk::loadFromFile(SaveGames::getFilePath(kSaveFileName));
  if (!root || root->getType() != kWorldMapChunk) {
    if (root) GXLOG("WorldMapLayer: '%s' holds a record of type %d; the world starts fresh", kSaveFileName, root->getType());
    m_loaded = true;
    return false;
  }

  // A field the record does not hold (an older version, or a cut payload) keeps its value.
  DataChunkInputStream& in = *root->getInputStream();
  const auto readString = [&in](std::string& field) {
    // The value goes through a local first, so a failed read cannot overwrite the field.
    std::string value = in.readString();
    if (!in.hasFailed()) field = value;
  };
  const auto readShort = [&in](auto& field) {
    const int16_t value = in.readShort();
    if (!in.hasFailed()) field = value;
  };
  const auto readInt = [&in](int32_t& field) {
    const int32_t value = in.readInt();
    if (!in.hasFailed()) field = value;
  };
  readString(m_lastLocationName);
  readShort(m_lastLocationKind);
  readShort(m_lastMapId);
  readString(m_lastGroupName);
  readInt(m_eventsWon);
  readInt(m_encountersWon);
  readShort(m_pendingEncounterId);
  if (root->getVersion() >= 1) readShort(m_encounterDifficultyIndex);
  if (root->getVersion() >= 2) {
    const int16_t winter = in.readShort();
    if (!in.hasFailed()) m_winterMap = winter != 0;
  }

  // A hand-made file may lack the event or quest record: that part starts fresh.
  if (DataChunk* events = root->getChild(kWorldEventsChunk)) m_worldEvents.fromDataChunk(events);
  if (DataChunk* marker = root->getChild(kWorldmapPositionChunk)) {
    if (m_partyMarker) m_partyMarker->fromDataChunk(marker);
  }
  // The locations must be back before settleBattleReturn looks up the battle's location by name.
  // Those the restore did not newly create skip the adoption.
  for (DataChunk* record : root->getChildren(kLocationChunk)) {
    const RestoredLocation restored = restoreLocation(this, record);
    if (restored.created && restored.location) adoptRestoredLocation(restored.location);
  }
  // A name in the record means a battle was still to be settled when it was written. Clearing
  // these fields afterwards keeps the save below from recording them again, so the next load does
  // not count the same battle twice.
  if (!m_lastLocationName.empty()) {
    settleBattleReturn(mapMode);
    m_lastLocationName.clear();
    m_lastMapId = 0;
    m_lastGroupName.clear();
    m_lastLocationKind = 0;
    m_winterMap = false;
  }
  for (DataChunk* record : root->getChildren(kLocationQuestStampChunk)) m_questStamps.emplace_back(record);
  if (DataChunk* quests = root->getChild(kQuestHandlerChunk)) m_questHandler.load(quests);

  m_loaded = true;
  // Needs m_loaded set first, since save returns early without it.
  save();
  return true;
}

// Finishes a location that restoreLocation newly created. Other kinds only need placing; an event
// is also registered with m_worldEvents unless it is resolved or a waypoint, and it gets a name
// scroll if the map root exists.
void WorldMapLayer::adoptRestoredLocation(Location* location) {
  placeLocation(location);
  if (location->getKind() != Location::kKindEvent) return;
  if (!location->isResolvedOrWaypoint()) m_worldEvents.addEvent(location);
  if (!m_mapRoot) return;
  addNameScroll(location);
}

// Applies the battle's outcome to the world, working from the m_last fields, so load may clear
// them only afterwards. Mode 3 is a win and 2 a loss; under any other mode no result is posted and
// an event stays on the map.
void WorldMapLayer::settleBattleReturn(int mapMode) {
  const bool won = mapMode == kWonBattleMode;
  if (won) {
    // Only a win advances the group, and never for a fixed location. A kind that is neither
    // encounter nor event is passed on as kKindNone.
    if (m_lastLocationKind != Location::kKindFixed && !m_lastGroupName.empty()) {
      const int groupKind = m_lastLocationKind == Location::kKindEncounter ? GeneratedMapData::kKindEncounter
                            : m_lastLocationKind == Location::kKindEvent   ? GeneratedMapData::kKindEvent
                                                                           : GeneratedMapData::kKindNone;
      GeneratedMapDataCache::advanceGroup(m_lastGroupName, groupKind);
    }
    if (m_winterMap) {
      onWinterBattleWon();
      m_winterMap = false;
    }
  }

  Location* location = findLocationByName(m_lastLocationName);
  if (!location) {
    // Random encounters are never saved: the name is one of theirs.
    if (mapMode == kWonBattleMode) {
      onEncounterWon();
      postMapResult(kMsgMapCompleted, m_lastLocationName, kNormalMapName);
      m_pendingEncounterId = -1;
    } else if (mapMode == kLostBattleMode) {
      postMapResult(kMsgMapNotCompleted, m_lastLocationName, kNormalMapName);
      m_pendingEncounterId = -1;
    }
    // Reached for every mode, so coming back without a win or a loss also uses up one encounter,
    // while the pending encounter id is then kept.
    if (m_partyMarker) m_partyMarker->decrementEncountersLeft();
    return;
  }

  // Taken before popOverride below, so that the message and the quest stamp name the map that was
  // played.
  const std::string mapName = playedMapName(*location);
  if (won) {
    location->setStartParameters(nullptr);
    postMapResult(kMsgMapCompleted, location->getId(), mapName);
    m_questStamps.emplace_back(location->getId(), mapName);
    location->popOverride();
  } else {
    // Without a win the location gets back the parameters the battle was started with, if there
    // are any; a win clears them instead.
    if (m_pendingStartParameters) location->setStartParameters(m_pendingStartParameters);
    if (mapMode == kLostBattleMode) postMapResult(kMsgMapNotCompleted, location->getId(), mapName);
  }

  // From here on only a won or lost event is handled.
  if (location->getKind() != Location::kKindEvent || (mapMode != kLostBattleMode && !won)) return;
  const GeneratedMapData::Handle& customEvent = m_worldEvents.getCustomEvent();
  // Losing the custom event leaves it on the map; winning it goes on to the removal below.
  if (mapMode == kLostBattleMode && customEvent && location->getGeneratedData() == customEvent) return;
  if (won) onWorldEventWon();
  // A lost event that a quest generated stays too, without a stamp or a message.
  if (!won && location->isQuestGenerated()) return;
  location->setQuestStamp(won);
  // Receivers get the location pointer while the event is still registered; its signpost and its
  // entry in m_worldEvents go afterwards.
  const CustomValueMessage<Location*> resolved(kMsgEventLocationEnded, location);
  GameEventDispatcher::getInstance()->dispatch(&resolved);
  dropSignpost(location);
  m_worldEvents.removeEvent(location);
}

void WorldMapLayer::onWorldEventWon() {
  // Raised before the dispatch, so a receiver that reads the counter sees the new total.
  ++m_eventsWon;
  const Message raised(kMsgWorldCounterRaised);
  GameEventDispatcher::getInstance()->dispatch(&raised);
  onWorldMapBattleWon(Location::kKindEvent);
}

void WorldMapLayer::onEncounterWon() {
  // As with events, the counter goes up before anyone is told of it.
  ++m_encountersWon;
  const Message raised(kMsgWorldCounterRaised);
  GameEventDispatcher::getInstance()->dispatch(&raised);
  onWorldMapBattleWon(Location::kKindEncounter);
}

}  // namespace vorrak
