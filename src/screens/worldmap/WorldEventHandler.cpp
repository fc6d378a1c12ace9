/*
 * Picks rows of the event table and tiles for them, and hands each pair to the listener, which
 * makes the location. Filling runs one event at a time, because the active list it extends also
 * decides which rows still count as new and which difficulty comes next. A handler starts disabled
 * and needs a tile map and a listener before it generates anything. The custom event runs beside
 * this: it is held separately, saved with the flags and not counted among the active events.
 */
#include "worldmap/WorldEventHandler.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

#include "base/GxLog.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "core/RandomGenerator.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/Location.h"
#include "worldmap/WorldMapRandom.h"
#include "worldmap/WorldTileMap.h"

namespace vorrak {

namespace {

constexpr const char* kEventIcon = "world_map_icons_aa_event";
// Events keep off the map's edges: columns from 8 up to W - 8, rows from 9 up to H - 5.
constexpr int kBorderLeft = 8;
constexpr int kBorderRight = 7;
constexpr int kBorderTop = 9;
constexpr int kBorderBottom = 4;
// Tiles a new event keeps from every location, in x and in y.
constexpr int kLocationDistance = 4;
// Names are drawn again while a location has them; a listener that knows every name gets the
// last one drawn.
constexpr int kNameDraws = 64;

}  // namespace

DataChunk* WorldEventHandler::toDataChunk() const {
  DataChunk* chunk = DataChunk::create(kWorldEventsChunk, 0);
  DataChunkOutputStream& out = *chunk->getOutputStream();
  // The active events are not part of this record. fromDataChunk reads the fields in this same
  // order, so both must change together.
  out.writeShort(m_disabled ? 1 : 0);
  out.writeShort(m_customEvent ? 1 : 0);
  if (m_customEvent) m_customEvent->write(out);
  return chunk;
}

bool WorldEventHandler::fromDataChunk(DataChunk* chunk) {
  if (!chunk) return false;
  ChunkPayloadReader reader(chunk->getPayload());
  const int16_t disabled = reader.readShort();
  const int16_t hasCustomEvent = reader.readShort();
  // One check covers both reads and comes before any assignment, so a record too short for its
  // flags changes nothing.
  if (reader.failed()) {
    gx::engineLog("World events: a record of %zu bytes is too short for its flags; ignored",
                  chunk->getPayload().size());
    return false;
  }
  m_disabled = disabled != 0;
  if (hasCustomEvent == 0) return true;
  auto event = std::make_shared<GeneratedMapData>();
  // Read into a fresh object: when the data is cut short, the former custom event stays, though
  // m_disabled has already been taken over.
  if (!event->read(reader)) return false;
  m_customEvent = std::move(event);
  return true;
}

void WorldEventHandler::fillEvents() {
  if (m_disabled || !m_tileMap) return;
  while (static_cast<int>(m_activeEvents.size()) < kMaxActiveEvents) {
    Location* event = generateNewEvent();
    // Null also comes back when the listener makes no location; stopping here keeps the loop from
    // spinning without progress.
    if (!event) return;
    m_activeEvents.push_back(event);
  }
}

void WorldEventHandler::addEvent(Location* location) { m_activeEvents.push_back(location); }

void WorldEventHandler::regenerateEvents() {
  if (m_disabled) return;
  // The list is emptied before the listener hears of any removal, so a removeEvent call arriving
  // meanwhile cannot disturb this loop. It also lets the refill reuse the rows of the removed
  // events.
  const std::vector<Location*> removed = std::move(m_activeEvents);
  m_activeEvents.clear();
  for (Location* event : removed) {
    if (m_listener) m_listener->removeEventLocation(event);
  }
  fillEvents();
}

void WorldEventHandler::removeEvent(Location* location) {
  const auto found = std::find(m_activeEvents.begin(), m_activeEvents.end(), location);
  if (found != m_activeEvents.end()) m_activeEvents.erase(found);
  // Runs whether or not the location was found above, since the custom event's location is
  // normally not in the active list. The handles are compared, not their contents, and the
  // location must still be alive.
  if (location && m_customEvent && location->getGeneratedData() == m_customEvent) m_customEvent.reset();
}

Location* WorldEventHandler::generateCustomEvent(const Coordinate& tile, const std::string& mapId,
                                                 const std::string& questFile, const std::string& picture,
                                                 const std::string& overlay, const std::string& nameKey,
                                                 const std::string& descriptionKey, const std::string& icon,
                                                 const std::set<std::string>& keys) {
  auto event = std::make_shared<GeneratedMapData>();
  event->setLevelId(mapId);
  event->setQuestFileName(questFile);
  event->setPicture(picture);
  event->setOverlayPicture(overlay);
  event->setKeys(keys);
  event->setNameKey(nameKey);
  event->setDescriptionKey(descriptionKey);
  event->setIcon(icon);
  event->setKind(GeneratedMapData::kKindEvent);
  // Stored before the listener is checked, so the event replaces the former one and gets saved
  // even when no location is made.
  m_customEvent = event;
  if (!m_listener) return nullptr;
  const std::string name = makeEventName();
  const std::string eventIcon = getEventIcon();
  const int difficultyIndex = chooseDifficultyIndex();
  return m_listener->createEventLocation(tile, m_customEvent, name, eventIcon, difficultyIndex);
}

Location* WorldEventHandler::generateNewEvent() {
  if (!m_tileMap || !m_listener) return nullptr;
  const DifficultyData difficulty;
  std::vector<GeneratedMapData::Handle> candidates =
      GeneratedMapDataCache::findAll([this, &difficulty](const GeneratedMapData::Handle& row) {
        return row->getKind() == GeneratedMapData::kKindEvent && row->fitsLevel(difficulty) && isNewTo(*row);
      });
  while (!candidates.empty()) {
    const size_t index = drawWorldMapIndex(candidates.size());
    // A copy of the handle, because the erase below would invalidate a reference into the vector.
    // Each pass drops one candidate, so the search ends even when no row has a fitting tile.
    const GeneratedMapData::Handle candidate = candidates[index];
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    const std::vector<Coordinate> tiles = m_tileMap->findTiles(
        [this, &candidate](const WorldMapTile& tile) { return fitsTile(*candidate, tile.x, tile.y); });
    if (tiles.empty()) continue;
    const Coordinate tile = tiles[drawWorldMapIndex(tiles.size())];
    const std::string name = makeEventName();
    const std::string icon = getEventIcon();
    const int difficultyIndex = chooseDifficultyIndex();
    // The first candidate with a fitting tile settles the search; a null from the listener is
    // passed on and no other row is tried.
    return m_listener->createEventLocation(tile, candidate, name, icon, difficultyIndex);
  }
  return nullptr;
}

std::string WorldEventHandler::makeEventName() {
  std::string name;
  for (int draw = 0; draw < kNameDraws; ++draw) {
    name = "event_" + std::to_string(RandomGenerator::getGlobal().nextInt(INT_MAX));
    if (!m_listener || !m_listener->findLocationByName(name)) break;
  }
  return name;
}

std::string WorldEventHandler::getEventIcon() const { return kEventIcon; }

int WorldEventHandler::chooseDifficultyIndex() const {
  if (m_activeEvents.empty()) return 1;
  // Starting all three at zero lets an unused index win. With one active event of index 1 the
  // counts are 0, 1, 0 and the answer is 0; with a second of index 0 they are 1, 1, 0 and the
  // answer is 2.
  std::map<int, int> counts{{0, 0}, {1, 0}, {2, 0}};
  for (const Location* event : m_activeEvents) {
    if (event) ++counts[event->getDifficultyIndex()];
  }
  // The map walks its indices upwards, so the first smallest count is the lowest index.
  auto fewest = counts.begin();
  for (auto entry = counts.begin(); entry != counts.end(); ++entry) {
    if (entry->second < fewest->second) fewest = entry;
  }
  return fewest->first;
}

void WorldEventHandler::setDisabled(bool disabled) {
  m_disabled = disabled;
  // Without a location list fitsTile skips its distance check, so filling waits for the list.
  // Disabling leaves the events that are already up.
  if (!m_disabled && m_locations) fillEvents();
}

// Reads m_tileMap unchecked; generateNewEvent has made sure of it before the search.
bool WorldEventHandler::fitsTile(const GeneratedMapData& candidate, int x, int y) const {
  if (m_tileMap->getTerrain({x, y}) != candidate.getTerrain()) return false;
  const Coordinate grid = m_tileMap->getGridSize();
  // On a grid of 40 by 30, columns 8 to 32 and rows 9 to 25 pass. A grid under 16 columns or 14
  // rows has no fitting tile at all.
  if (x < kBorderLeft || x >= grid.x - kBorderRight || y < kBorderTop || y >= grid.y - kBorderBottom) return false;
  if (!m_locations) return true;
  // A tile is refused only when it is near in both directions: a location at (20, 15) rules out
  // (24, 19) but not (25, 15). The subtraction is done in long long so that it cannot overflow
  // int.
  return std::none_of(m_locations->begin(), m_locations->end(), [x, y](const Location* location) {
    return location && std::llabs(static_cast<long long>(location->getTile().x) - x) <= kLocationDistance &&
           std::llabs(static_cast<long long>(location->getTile().y) - y) <= kLocationDistance;
  });
}

// One shared id, level or quest file is enough to refuse a row, so two rows leading to the same
// level are not up together. Active entries without data refuse nothing.
bool WorldEventHandler::isNewTo(const GeneratedMapData& candidate) const {
  return std::none_of(m_activeEvents.begin(), m_activeEvents.end(), [&candidate](const Location* event) {
    const GeneratedMapData* active = event ? event->getGeneratedData().get() : nullptr;
    return active && (active->getId() == candidate.getId() || active->getLevelId() == candidate.getLevelId() ||
                      active->getQuestFileName() == candidate.getQuestFileName());
  });
}

}  // namespace vorrak
