/*
 * Keeps the tile grid of a battle and the list of objects drawn on its map in step. setTile stores
 * a tile in m_tiles and passes it to addMapObject, which sets its map point, appends it to the
 * draw list and marks it for a later sort; removeChild and cleanup undo both. The grid holds bare
 * pointers, so a slot must be emptied before the draw list lets its tile go. Range overlays and
 * way-cost indicators enter through the same placement path but carry a retain of their own.
 * Bounds come from the level, so without one getTile finds nothing.
 */
#include "map/HexMap.h"

#include <algorithm>
#include <sstream>

#include "actions/GxActionAppearance.h"
#include "animation/GxAnimationCache.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "data/LevelData.h"
#include "data/LevelEnums.h"
#include "data/LevelRecordFields.h"
#include "data/ResourceManager.h"
#include "data/WorldData.h"
#include "labels/GxLabelProtocol.h"
#include "map/HexMapMusicComponent.h"
#include "map/HexTile.h"
#include "map/MapOverlays.h"
#include "shaders/GxGLProgram.h"
#include "sound/AmbientSoundComponent.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

constexpr int kTileLayer = 6;
constexpr int kRangeLayer = 5;
constexpr float kRangeFadeTime = 0.5f;
constexpr float kWayCostFadeTime = 0.3f;
constexpr float kWayCostScale = 1.4285715f;
// The theme colours of range backgrounds: the last or only group, then the others.
constexpr int kLastRangeColour = 4;
constexpr int kRangeColour = 3;
constexpr int kRangeBackgroundMode = 3;
// The smallest tile record in bytes: a 4-byte int and a 2-byte short, as writeTiles puts down for
// an empty slot.
constexpr int kTileRecordSize = 6;
const int kMoveTargetHighlights[] = {kHighlightMoveTarget, kHighlightMoveTarget24, kHighlightMoveTarget25,
                                     kHighlightMoveTarget26};

// The opacity drops to 0 before the fade action starts, so the overlay is not seen at full
// strength first. A duration of 0 is passed when the overlay replaces one already on show.
void fadeIn(MapObject* overlay, float duration) {
  if (auto* colour = dynamic_cast<gx::GxRGBAProtocol*>(overlay)) colour->setOpacity(0);
  if (auto* range = dynamic_cast<IRangeOverlay*>(overlay)) overlay->runAction(range->createFadeAction(duration));
}

}  // namespace

HexMap::HexMap(GameScene* scene) : m_scene(scene) {}

HexMap::~HexMap() {
  // Leaving the bus comes first, so no message reaches the map while its members are being
  // released.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // The components go while the map is still whole: the casting input takes itself off it.
  GameObject::teardown();
  for (auto& entry : m_wayCostIndicators) entry.second->release();
  GX_SAFE_RELEASE(m_wayCostLabel);
  GX_SAFE_RELEASE(m_wayCostLabelHolder);
  GX_SAFE_RELEASE(m_animationCache);
  // The cache also keeps null for names without a program, hence the safe release.
  for (auto& entry : m_shaderPrograms) GX_SAFE_RELEASE(entry.second);
  GX_SAFE_RELEASE(m_fogLayer);
  if (m_ambientSound) m_ambientSound->stopAll();
  GX_SAFE_RELEASE(m_ambientSound);
  if (m_music) m_music->stopAllNow();
  GX_SAFE_RELEASE(m_music);
  GX_SAFE_RELEASE(m_mapEffect);
  for (MapObject* marker : m_markers) marker->release();
  // Another map may have become the current one by now, and its pointer must survive this
  // destructor.
  if (s_current == this) s_current = nullptr;
  releaseRangeOverlays();
  for (gx::GxNode* batch : m_backgroundBatches) batch->release();
  for (gx::GxNode* batch : m_foregroundBatches) batch->release();
  GX_SAFE_RELEASE(m_weatherOverlay);
}

// Tiles lie row by row: on a map 10 wide, (3, 2) is index 3 + 2 × 10 = 23. Negative coordinates
// are refused before the cast to size_t would turn them into huge values, and x is checked against
// the width because (10, 2) would otherwise name tile (0, 3). The last test covers a grid smaller
// than the level's size.
HexTile* HexMap::getTile(int x, int y) const {
  if (x < 0 || y < 0 || m_tiles.empty()) return nullptr;
  const int width = getWidth();
  if (x >= width || y >= getHeight()) return nullptr;
  const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width);
  return index < m_tiles.size() ? m_tiles[index] : nullptr;
}

// The path grid is handed the live tiles on each call; changes to m_tiles announce themselves
// through PathTileGrid::markStale, so new code that writes to a slot has to call it too.
const std::vector<uint16_t>& HexMap::getPathTiles() {
  return m_pathTiles.get(*this, m_tiles, getWidth(), getHeight());
}

int HexMap::getWidth() const { return m_level ? m_level->getWidth() : 0; }

int HexMap::getHeight() const { return m_level ? m_level->getHeight() : 0; }

gx::GxSize HexMap::getSize() const {
  return gx::GxSize(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
}

gx::GxPoint HexMap::tileToPosition(float x, float y) const { return vorrak::tileToPosition(m_geometry, x, y); }

gx::GxPoint HexMap::positionToTile(const gx::GxPoint& point) const {
  const Coordinate tile = vorrak::positionToTile(m_geometry, point);
  return {static_cast<float>(tile.x), static_cast<float>(tile.y)};
}

// The column step depends on the row's parity: direction 2 leads from (3, 2) to (3, 3), but from
// the odd row of (3, 3) to (4, 4). A bad direction ends the test before `neighbour` is read.
HexTile* HexMap::getNeighbourTile(int x, int y, int direction) const {
  Coordinate neighbour;
  return neighbourCoordinate({x, y}, direction, neighbour) ? getTile(neighbour) : nullptr;
}

int HexMap::getWayCost(int x, int y, Unit* unit) const {
  HexTile* tile = getTile(x, y);
  return tile ? tile->getWayCost(unit) : 0;
}

// On a 10 × 10 map with offset 0, layer 2 runs from 10 at (9, 9) to 1000 at (0, 0); one layer more
// adds 99 × 10 = 990.
int HexMap::calculateZOrder(int x, int y, int layer, int offset) const {
  return vorrak::calculateZOrder(getWidth(), getHeight(), x, y, layer, offset);
}

void HexMap::addMapObject(MapObject* object, float x, float y, float height) {
  if (!object) return;
  // The point is set before the object is marked, so the pending sort works with the new position.
  // Both paths below only mark; the sorting itself waits for sortDrawList, which keeps many moves
  // in one frame cheap.
  object->setMapPoint(x, y, height);
  if (m_drawList.contains(object)) {
    reorderMapObject(object);
    return;
  }
  // An object that already hangs under another node keeps that parent and is merely listed for
  // drawing here.
  if (!object->getParent()) addChild(object);
  markForResort(m_drawList.append(object));
}

void HexMap::addMapObjectAt(int x, int y, MapObject* object) {
  if (!object) return;
  const gx::GxPoint position = getObjectPosition(x, y, object);
  addMapObject(object, position.x, position.y, 0.0f);
}

// Two tiles side by side, (2, 0) and (3, 0), at a tile width of 62 have their centres at x = 124
// and 186, so the object stands at 155. An empty footprint gives the centre of (x, y) itself,
// which also keeps the division below from meeting a count of 0.
gx::GxPoint HexMap::getObjectPosition(int x, int y, MapObject* object) {
  const std::vector<Coordinate> footprint = object->getFootprintAt(x, y);
  if (footprint.empty()) return tileToPosition(static_cast<float>(x), static_cast<float>(y));
  gx::GxPoint sum;
  for (const Coordinate& tile : footprint) {
    const gx::GxPoint centre = tileToPosition(static_cast<float>(tile.x), static_cast<float>(tile.y));
    sum.x += centre.x;
    sum.y += centre.y;
  }
  const float count = static_cast<float>(footprint.size());
  return {sum.x / count, sum.y / count};
}

void HexMap::setTile(HexTile* tile, int x, int y) {
  if (!tile) return;
  // A tile outside the map gets no slot, yet it is still placed and drawn; getTile will not find
  // it.
  if (x >= 0 && y >= 0 && x < getWidth() && y < getHeight()) {
    const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(getWidth());
    if (index < m_tiles.size()) m_tiles[index] = tile;
  }
  PathTileGrid::markStale();
  tile->setMapLayer(kTileLayer);
  const gx::GxPoint position = getObjectPosition(x, y, tile);
  // This call gives the tile its owner: the draw list retains it, while the slot above holds only
  // the pointer.
  addMapObject(tile, position.x, position.y, 0.0f);
}

void HexMap::reorderMapObject(MapObject* object) {
  const size_t index = m_drawList.indexOf(object);
  if (index != MapDrawList::npos) markForResort(index);
}

void HexMap::markForResort(size_t index) { m_drawList.markForResort(index); }

// Works from the outside in: grid slots first, then the draw list, which releases the object, then
// the engine's child list. A child that is not a MapObject goes straight to the engine.
void HexMap::removeChild(gx::GxNode* child, bool cleanup) {
  if (auto* object = dynamic_cast<MapObject*>(child)) {
    // The grid never names a tile the draw list no longer holds.
    if (auto* tile = dynamic_cast<HexTile*>(object)) {
      // The slot is found by comparing pointers, not by the tile's own coordinates, so the whole
      // grid is walked for one removed tile.
      for (HexTile*& slot : m_tiles) {
        if (slot == tile) slot = nullptr;
      }
      PathTileGrid::markStale();
    }
    m_drawList.remove(object);
  }
  gx::GxNode::removeChild(child, cleanup);
}

void HexMap::cleanup() {
  // The draw list owns the tiles: a cleaned-up map has no grid left to answer messages with.
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->removeReceiver(this);
  if (m_ambientSound) {
    m_ambientSound->stopAll();
    bus->removeReceiver(m_ambientSound);
  }
  if (m_music) {
    m_music->stopAllNow();
    bus->removeReceiver(m_music);
  }
  gx::GxNode::cleanup();
  // The engine's cleanup has run by now, with the listed objects still retained; only then does
  // the list let them go.
  m_drawList.clear();
  // The grid keeps its length and loses only its contents, so a later getTile answers null instead
  // of a released tile.
  std::fill(m_tiles.begin(), m_tiles.end(), nullptr);
  PathTileGrid::markStale();
  // The battle ends with its map: the factory lets go of the units it built for it.
  UnitFactory::getInstance()->releaseBattleUnits(this);
  if (s_current == this) s_current = nullptr;
}

// Reads the unit's tiles as they are at the time of the call. When a unit moves, vacateTiles has
// to run before its position changes and this after, or it stays listed on tiles it has left.
// Footprint cells off the map are skipped.
void HexMap::occupyTiles(Unit* unit) {
  if (!unit) return;
  for (const Coordinate& position : unit->getOccupiedTiles()) {
    if (HexTile* tile = getTile(position)) tile->addUnit(unit);
  }
}

void HexMap::vacateTiles(Unit* unit) {
  if (!unit) return;
  for (const Coordinate& position : unit->getOccupiedTiles()) {
    if (HexTile* tile = getTile(position)) tile->removeUnit(unit);
  }
}

void HexMap::hideAllTileSelections(bool clearMoveTarget, bool hideWayCost) {
  for (int x = 0; x < getWidth(); ++x) {
    for (int y = 0; y < getHeight(); ++y) {
      if (HexTile* tile = getTile(x, y)) tile->hideSelection(clearMoveTarget, hideWayCost);
    }
  }
}

void HexMap::removeHighlightFromAllTiles(int kind) {
  for (HexTile* tile : m_tiles) {
    if (tile) tile->removeHighlight(kind);
  }
}

void HexMap::clearRangeHighlights() {
  for (int kind : kMoveTargetHighlights) removeHighlightFromAllTiles(kind);
  // Here the borders fade out over half a second; showRangeBorders passes true instead, because
  // new ones take their place.
  clearRangeBorders(false);
}

// Borders fade in over 0.5 s only when none were showing. When some are replaced, the old ones go
// and the new ones appear without a fade, so a changing range does not flicker. Null `groups`
// removes what is shown and adds nothing.
void HexMap::showRangeBorders(gx::GxArray* groups) {
  float fadeTime = kRangeFadeTime;
  if (!m_rangeBorders.empty() || !m_rangeBackgrounds.empty()) {
    clearRangeBorders(true);
    fadeTime = 0.0f;
  }
  if (!groups) return;
  const MapOverlayFactory& overlays = MapOverlayFactory::get();
  // Gathers the tiles of the groups already handled. With three groups, the second background is
  // given the first group's tiles and the third those of the first two.
  gx::GxArray* collected = gx::GxArray::create();
  const unsigned int count = groups->count();
  for (unsigned int i = 0; i < count; ++i) {
    auto* group = dynamic_cast<gx::GxArray*>(groups->objectAtIndex(i));
    if (!group || group->count() == 0) continue;
    // Three groups get colours 3, 3 and 4, a single one gets 4. The choice goes by position in
    // `groups`, and a skipped empty group still counts there.
    const int colour = i + 1 == count ? kLastRangeColour : kRangeColour;
    const bool first = i == 0;
    MapObject* background = overlays.createRangeBackground
                                ? overlays.createRangeBackground(group, collected, colour, kRangeBackgroundMode)
                                : nullptr;
    if (background) {
      // The first group takes orders 4 and 5, later ones 0 and 1: a border stays one step past its
      // own background, and the first group past the others on the same layer.
      background->setMapLayerAndOrder(kRangeLayer, first ? 4 : 0);
      fadeIn(background, fadeTime);
      addMapObjectAt(0, 0, background);
      background->retain();
      m_rangeBackgrounds.push_back(background);
    }
    // Added only after the background is made, so a group never finds its own tiles among the
    // earlier ones.
    collected->addObjectsFromArray(group);
    MapObject* border = overlays.createRangeBorder ? overlays.createRangeBorder(group, colour) : nullptr;
    if (border) {
      border->retain();
      border->setMapLayerAndOrder(kRangeLayer, first ? 5 : 1);
      addMapObjectAt(0, 0, border);
      fadeIn(border, fadeTime);
      m_rangeBorders.push_back(border);
    }
  }
}

void HexMap::clearRangeBorders(bool immediately) {
  const float duration = immediately ? 0.0f : kRangeFadeTime;
  for (std::vector<MapObject*>* overlays : {&m_rangeBorders, &m_rangeBackgrounds}) {
    std::vector<MapObject*> kept;
    // The members are emptied before any overlay is touched. A showRangeBorders during the
    // fade-out therefore sees nothing on show and fades its borders in normally.
    kept.swap(*overlays);
    for (MapObject* overlay : kept) {
      // Ends a fade-in that may still be running, which would otherwise work against the fade-out.
      overlay->stopAllActions();
      if (auto* range = dynamic_cast<IRangeOverlay*>(overlay)) range->fadeOutAndRemove(duration);
      // Gives up only the map's extra retain; the draw list's hold keeps a fading overlay alive
      // until it removes itself.
      overlay->release();
    }
  }
}

// Drops the retains without a fade, for the destructor, after which no frame would run one.
void HexMap::releaseRangeOverlays() {
  for (MapObject* overlay : m_rangeBorders) overlay->release();
  for (MapObject* overlay : m_rangeBackgrounds) overlay->release();
  m_rangeBorders.clear();
  m_rangeBackgrounds.clear();
}

// The cost label is one node shared by the factions' indicators, so it is taken off its last
// carrier before this one receives it. The indicator also leaves its parent and is placed anew,
// with a retain held throughout so that the removal cannot destroy it. A faction without an
// indicator shows nothing.
void HexMap::showWayCostIndicator(int x, int y, const std::string& factionId, int cost) {
  MapObject* indicator = getWayCostIndicator(factionId);
  if (!indicator) return;
  indicator->retain();
  if (indicator->getParent()) indicator->removeFromParentAndCleanup(false);
  if (m_wayCostLabelHolder && m_wayCostLabelHolder->getParent())
    m_wayCostLabelHolder->removeFromParentAndCleanup(false);
  addMapObjectAt(x, y, indicator);
  indicator->setScale(kWayCostScale);
  if (auto* label = dynamic_cast<gx::GxLabelProtocol*>(m_wayCostLabel)) {
    // A cost of 3 reads "3AP".
    label->setString((std::to_string(cost) + "AP").c_str());
  }
  if (m_wayCostLabelHolder) indicator->addChild(m_wayCostLabelHolder);
  indicator->setVisible(true);
  // A hide animation may still be running from hideWayCostIndicator; it must stop before the show
  // animation starts.
  indicator->stopAllActions();
  if (auto* shown = dynamic_cast<IWayCostIndicator*>(indicator)) shown->showAnimated(kWayCostFadeTime);
  indicator->release();
}

// The active player comes from the current map's blackboard, but the indicator from this map. A
// missing map, blackboard, player or indicator ends the call quietly.
void HexMap::hideWayCostIndicator() {
  HexMap* current = getCurrent();
  Context* context = current ? current->getContext() : nullptr;
  auto* player = context ? dynamic_cast<Player*>(context->getObject(kKeyActivePlayer)) : nullptr;
  if (!player) return;
  auto* indicator = dynamic_cast<IWayCostIndicator*>(getWayCostIndicator(UnitServices::get().getFactionId(player)));
  if (indicator) indicator->hideAnimated(kWayCostFadeTime);
}

void HexMap::setWayCostIndicatorFootprint(const std::vector<Coordinate>& tiles) {
  for (auto& entry : m_wayCostIndicators) entry.second->setFootprint(tiles);
}

// Passing null for a faction that has an indicator releases it and drops the entry. The erase
// comes last because `slot` refers into the map.
void HexMap::setWayCostIndicator(const std::string& factionId, MapObject* indicator) {
  MapObject*& slot = m_wayCostIndicators[factionId];
  if (slot == indicator) return;
  GX_SAFE_RETAIN(indicator);
  GX_SAFE_RELEASE(slot);
  slot = indicator;
  if (!indicator) m_wayCostIndicators.erase(factionId);
}

MapObject* HexMap::getWayCostIndicator(const std::string& factionId) const {
  const auto found = m_wayCostIndicators.find(factionId);
  return found == m_wayCostIndicators.end() ? nullptr : found->second;
}

// Each new node is retained before the old one is released, so passing the same node again cannot
// destroy it in between.
void HexMap::setWayCostLabel(gx::GxNode* label, gx::GxNode* holder) {
  GX_SAFE_RETAIN(label);
  GX_SAFE_RELEASE(m_wayCostLabel);
  m_wayCostLabel = label;
  GX_SAFE_RETAIN(holder);
  GX_SAFE_RELEASE(m_wayCostLabelHolder);
  m_wayCostLabelHolder = holder;
}

Unit* HexMap::getActiveSelection() const {
  HexMap* current = getCurrent();
  Context* context = current ? current->getContext() : nullptr;
  return context ? dynamic_cast<Unit*>(context->getObject(kKeyActiveSelection)) : nullptr;
}

gx::GxGLProgram* HexMap::getLevelShaderProgram(const std::string& name) {
  // find tells a name cached as null from one not asked for yet; operator[] would blur the two.
  const auto found = m_shaderPrograms.find(name);
  if (found != m_shaderPrograms.end()) return found->second;
  gx::GxGLProgram* program = ResourceManager::getInstance()->getShaderProgram(name);
  GX_SAFE_RETAIN(program);
  m_shaderPrograms[name] = program;
  return program;
}

std::string HexMap::getUnitShaderName() const {
  if (m_level && !m_level->getUnitShader().empty()) return m_level->getUnitShader();
  if (m_theme && !m_theme->unitShader.empty()) return m_theme->unitShader;
  return "default";
}

DataChunk* HexMap::save() {
  DataChunk* chunk = DataChunk::create(kHexMapChunk, 0);
  writeTiles(*chunk->getOutputStream());
  return chunk;
}

// The column loop is the outer one, unlike the row-by-row order of m_tiles, and load walks the
// same way; changing one without the other would put records on the wrong tiles.
void HexMap::writeTiles(DataChunkOutputStream& out) {
  const int width = getWidth();
  const int height = getHeight();
  out.writeInt(width);
  out.writeInt(height);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (HexTile* tile = getTile(x, y)) {
        tile->save(out);
      } else {
        // An empty slot still writes a record, so the ones after it stay in place for load.
        out.writeInt(0);
        out.writeShort(0);
      }
    }
  }
}

// Runs on a stream of its own and touches no tile, so load can refuse a record before changing
// anything. A 2 × 3 map needs at least 8 + 6 × 6 = 44 bytes; a longer payload is accepted.
bool HexMap::readRecordSize(const DataChunk& chunk, int& width, int& height, std::string* problem) {
  const std::string bytes = chunk.getPayload();
  std::stringbuf payload(bytes, std::ios::in);
  DataChunkInputStream* in = DataChunkInputStream::create(&payload);
  width = in->readInt();
  height = in->readInt();
  // Payloads too short for the two ints end here, so the subtraction of 8 below cannot wrap
  // around.
  if (in->hasFailed()) {
    *problem = "a map record of " + std::to_string(bytes.size()) + " bytes";
    return false;
  }
  // A side of 0 would loop over the other without reading anything.
  const auto fits = [](int side) { return side >= fields::kMapSize.low && side <= fields::kMapSize.high; };
  // The range test comes first, so only sides within the limits are multiplied, and the product is
  // taken in 64 bits.
  if (!fits(width) || !fits(height) ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * kTileRecordSize > bytes.size() - 8) {
    *problem = "a map record of " + std::to_string(width) + " x " + std::to_string(height) + " tiles in " +
               std::to_string(bytes.size()) + " bytes";
    return false;
  }
  return true;
}

bool HexMap::load(const DataChunk& chunk) {
  int width = 0;
  int height = 0;
  std::string problem;
  if (!readRecordSize(chunk, width, height, &problem)) {
    gx::engineLog("HexMap: refused %s; the map stays as the level built it", problem.c_str());
    return false;
  }
  const std::string bytes = chunk.getPayload();
  std::stringbuf payload(bytes, std::ios::in);
  DataChunkInputStream* in = DataChunkInputStream::create(&payload);
  // Past the size, read above.
  in->readInt();
  in->readInt();
  int unknownTypes = 0;
  // The loops follow the saved size, not this map's. A record 12 columns wide on a map of 10 still
  // has columns 10 and 11 read and dropped, which keeps the stream in step.
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      if (HexTile* tile = getTile(x, y)) {
        // An unknown tile type does not stop the load; the tiles are counted and reported in one
        // log line at the end.
        if (!tile->load(*in, chunk.getVersion())) ++unknownTypes;
      } else {
        in->readInt();
        in->readShort();
      }
    }
  }
  if (unknownTypes > 0) {
    gx::engineLog("HexMap: %d saved tiles name a tile type the table does not have; they use type 0", unknownTypes);
  }
  return true;
}

}  // namespace vorrak
