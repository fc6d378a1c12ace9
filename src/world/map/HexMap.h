#ifndef VORRAK_MAP_HEXMAP_H
#define VORRAK_MAP_HEXMAP_H

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "core/GameObject.h"
#include "core/InstanceCount.h"
#include "map/Chaser.h"
#include "map/HexGeometry.h"
#include "map/LootKindChooser.h"
#include "map/MapDrawList.h"
#include "map/PathTileGrid.h"
#include "solvane/gx/Properties.h"

namespace gx {
class GxAnimationCache;
class GxGLProgram;
class GxArray;
class GxFiniteTimeAction;
}  // namespace gx

namespace vorrak {

class AbilityCastingComponent;
class AmbientSoundComponent;
class Component;
class Context;
class DataChunk;
class DataChunkOutputStream;
class InteractalbeObjectSerializable;
class FlagHandler;
class GameScene;
class HexMapMusicComponent;
class HexTile;
class InteractableObject;
class IMapTargeting;
class LevelData;
class LevelLayer;
class LevelObject;
class MapControlComponent;
class MapObject;
class PlayerTouchInputComponent;
class SummonListMessage;
class Unit;
class UnitMessage;
struct CustomTooltipInfo;
struct FootprintOffset;
struct LevelPoint;
struct MarkerData;
struct LevelObjectPlacement;
struct SoundSpot;
struct SpawnPoolData;
struct UnitSpawnList;
struct ThemeData;

/// What the battle scene chose for a map before it is built.
struct LevelConditions {
  /// The active level conditions: a sound spot with a condition applies when every entry is
  /// exactly that condition; no entry admits every spot.
  std::vector<std::string> names;
  /// The layers selectLevelLayers chose, in level order; unset: every layer of the level.
  std::optional<std::vector<const LevelLayer*>> layers;
};

/// The battle map: the grid of hex tiles of one level, the conversions between tiles and map
/// points, and every object drawn on the map, kept in one draw list. One map exists per battle;
/// while it lives, getCurrent() names it.
class HexMap : public GameObject {
 public:
  /// Action tags on the map node: a scripted camera move, and the glide after a drag.
  static constexpr int kCameraMoveTag = 1;
  static constexpr int kGlideTag = 2;

  /// A place on the map with ambient sounds: its names, tile, map point and reach in view units.
  struct AmbientSoundSpot {
    std::vector<std::string> sounds;
    Coordinate tile;
    gx::GxPoint position;
    float radius = 0;
  };
  /// A fog operation the battle scene schedules: the tiles within `radius` of the position.
  struct RevealFogData {
    Coordinate position;
    int radius = 0;
  };

  /// Autoreleased, or null when init fails. The scene is not retained.
  static HexMap* create(GameScene* scene, LevelData* level, ThemeData* theme, const LevelConditions& conditions,
                        Context* blackboard, bool newGame, FlagHandler* flags);
  explicit HexMap(GameScene* scene = nullptr);
  /// Stops its sounds and music, releases what it built and clears the current-map pointer
  /// when it names this map.
  ~HexMap() override;

  using GameObject::init;
  /// Builds the map from the level: frame animations, sound spots, tile layers as batches,
  /// scenery and interactable objects, tiles, way-cost indicators, components, fog, weather and
  /// aura display; then registers for its messages and announces the interactable objects.
  /// The level, theme and flags are not owned. False only when the game object's init fails.
  virtual bool init(LevelData* level, ThemeData* theme, const LevelConditions& conditions, Context* blackboard,
                    bool newGame, FlagHandler* flags);

  /// The running battle's map; null outside a battle.
  static HexMap* getCurrent() { return s_current; }
  /// Not retained; the map clears it when it goes.
  static void setCurrent(HexMap* map) { s_current = map; }

  /// Null outside the map.
  HexTile* getTile(int x, int y) const;
  HexTile* getTile(const Coordinate& position) const { return getTile(position.x, position.y); }
  /// The tiles as the path finder reads them (see PathTileGrid), x + y × width; valid until the
  /// next change to a tile.
  const std::vector<uint16_t>& getPathTiles();
  /// The level's size in tiles; 0 without a level.
  int getWidth() const;
  int getHeight() const;
  gx::GxSize getSize() const;

  const HexGeometry& getGeometry() const { return m_geometry; }
  float getTileWidth() const { return m_geometry.tileWidth; }
  float getTileHeight() const { return m_geometry.tileHeight; }
  float getRowHeight() const { return m_geometry.rowHeight; }
  float getRowOverlap() const { return m_geometry.rowOverlap; }
  float getVerticalScale() const { return kMapVerticalScale; }
  /// The centre of tile (x, y) in map points.
  gx::GxPoint tileToPosition(float x, float y) const;
  /// The column and row of the tile holding the point, as floats; see vorrak::positionToTile.
  gx::GxPoint positionToTile(const gx::GxPoint& point) const;
  /// Null for a direction outside 0..5 or a neighbour outside the map.
  HexTile* getNeighbourTile(int x, int y, int direction) const;
  /// The tile's way cost for the unit; 0 outside the map.
  int getWayCost(int x, int y, Unit* unit) const;
  /// vorrak::calculateZOrder on this map's size.
  int calculateZOrder(int x, int y, int layer, int offset) const;

  /// Places the object at the map point and height. A new object becomes a child of the map
  /// when it has no parent, and is retained by the draw list; a listed one is only reordered.
  void addMapObject(MapObject* object, float x, float y, float height);
  /// addMapObject at getObjectPosition(x, y), height 0; the tile position is left alone.
  void addMapObjectAt(int x, int y, MapObject* object);
  /// The mean centre of the tiles the object's footprint covers with its anchor on (x, y).
  gx::GxPoint getObjectPosition(int x, int y, MapObject* object);
  /// Stores the tile in the grid (when inside the map), gives it draw layer 6 and adds it.
  void setTile(HexTile* tile, int x, int y);
  /// After an object's position, layer or sort priority changed; ignores unlisted objects.
  void reorderMapObject(MapObject* object);
  /// Widens the draw list's pending range around the object at `index`.
  virtual void markForResort(size_t index);
  static bool drawsBefore(MapObject* a, MapObject* b) { return vorrak::drawsBefore(a, b); }
  /// Sorts the draw list's pending range; the visit does it once per frame.
  void sortDrawList() { m_drawList.sortPending(); }
  const MapDrawList& getDrawList() const { return m_drawList; }

  using gx::GxNode::removeChild;
  /// A listed object also leaves the draw list and is released.
  void removeChild(gx::GxNode* child, bool cleanup) override;
  /// Also releases the draw list and the grid, leaves the message bus with its sounds and stops
  /// being the current map.
  void cleanup() override;
  /// Sorts the pending draw-list range, then draws through draw(); the engine's child order is
  /// not used.
  void visit() override;
  /// The batches and the listed objects in draw order, objects outside the culling rectangle
  /// left out; then the weather overlay when the effects option is on.
  void draw() override;
  /// The camera's fog trail, the camera (chase, zoom step, clamp, visible area), then the
  /// ambient sound: told when the view changed, then its own update.
  void update(float dt) override;
  /// The map's messages (registered at init); see HexMapEvents.cpp.
  void handleEvent(const Message& message) override;

  // The map node is the camera: its position and scale decide what is seen. The setters mark the
  // view dirty only when something changes; scaling outside a pinch also sets both zooms.
  using gx::GxNode::setPosition;
  void setPosition(const gx::GxPoint& position) override;
  void setScale(float scale) override;
  void setScaleX(float scale) override { setScale(scale); }
  void setScaleY(float scale) override { setScale(scale); }
  /// Ignored: the map always scales uniformly.
  void setScale(float scaleX, float scaleY) override {}

  /// Chase, zoom step, position clamp and, when dirty, the visible area; part of update. True
  /// when the visible area was recomputed.
  bool updateCamera(float dt);
  /// The visible screen less 25 points at either side, 60 at the top and 25 at the bottom
  /// unless the rule flag "GOLD" is set.
  gx::GxRect calculateViewArea() const;
  /// What map markers keep objects inside; computed at init.
  const gx::GxRect& getViewArea() const { return m_viewArea; }
  /// The visible area and the culling rectangle (20 points wider on every side) from the node's
  /// position and scale, in map space ignoring the tilt; moves the weather overlay along.
  void updateVisibleArea();
  const gx::GxRect& getVisibleArea() const { return m_visibleArea; }
  const gx::GxRect& getCullingRect() const { return m_cullingRect; }
  bool isViewDirty() const { return m_viewDirty; }
  /// The clamped node position that shows the map point 35 above `point` mid-window.
  gx::GxPoint getCenteringPosition(const gx::GxPoint& point, float scale) const;
  gx::GxPoint getCenteringPositionForObject(MapObject* object, float scale) const;
  /// Keeps the map on screen at that scale; the bounds lean with the tilt.
  void clampPosition(gx::GxPoint& position, float scale) const;
  /// The chase camera follows the unit's map representation; null stops it.
  void setChaseTarget(Unit* unit);
  void setChaseNode(gx::GxNode* node);
  HexMapChaseCam& getChaseCam() { return m_chaseCam; }

  void setPinchZoomActive(bool active) { m_pinchZoomActive = active; }
  bool isPinchZoomActive() const { return m_pinchZoomActive; }
  /// A pinch ends at `scale` about the focus: the zoom the map settles on is clamped to
  /// [0.55, 1.5], or to the zoom at which a narrow map fills the window less 100 points.
  void setZoom(float scale, float fx, float fy);
  /// During a pinch: beyond its limits the zoom follows ever more weakly, by at most π / 15.
  void setZoomElastic(float scale, float fx, float fy);
  /// Scales the node about the focus, a screen point that keeps its map point.
  void applyZoom(float scale, float fx, float fy);
  /// Eases the scale towards the target zoom about the last focus; skips the frame after a pinch.
  void updateZoom(float dt);
  float getCurrentZoom() const { return m_currentZoom; }
  float getTargetZoom() const { return m_targetZoom; }
  const gx::GxPoint& getZoomFocus() const { return m_zoomFocus; }

  /// Not run: an action with tag 1 that stops the chase and eases position and scale to centre
  /// the point. A running camera move (tag 1) is stopped when this is made.
  gx::GxFiniteTimeAction* createCameraMoveToPoint(const gx::GxPoint& point, float duration, float scale);
  gx::GxFiniteTimeAction* createCameraMoveToObject(MapObject* object, float duration, float scale);
  /// Keeps the current scale.
  gx::GxFiniteTimeAction* createCameraMoveToObject(MapObject* object, float duration);
  /// The zoom, within [0.55, 1.2], at which both map points fit well inside the window.
  float calculateZoomToShow(const gx::GxPoint& a, const gx::GxPoint& b);
  /// How far from the window centre, along `v`, the inner view edge lies.
  float distanceToViewEdge(const gx::GxPoint& v) const;
  /// Tells the map control (message 278) to forget its last drag, so no glide follows.
  void cancelDragMomentum();
  /// The node's scheduled updates and actions, then its children's from the last, recursively.
  static void pauseAll(gx::GxNode* node);
  static void resumeAll(gx::GxNode* node);

  /// Tile-layer batches, retained; drawn with nearest filtering, the background ones before the
  /// first object above layer 0, the foreground ones before the first above layer 1.
  void addBackgroundBatch(gx::GxNode* batch);
  void addForegroundBatch(gx::GxNode* batch);
  const std::vector<gx::GxNode*>& getBackgroundBatches() const { return m_backgroundBatches; }
  const std::vector<gx::GxNode*>& getForegroundBatches() const { return m_foregroundBatches; }
  /// Retained; null removes it. Told the view position when the visible area changes when it is
  /// an IWeatherView.
  void setWeatherOverlay(gx::GxNode* overlay);
  gx::GxNode* getWeatherOverlay() const { return m_weatherOverlay; }

  /// Adds the unit to the tiles it occupies, or removes it from them.
  void occupyTiles(Unit* unit);
  void vacateTiles(Unit* unit);
  /// Every tile, column by column, hides its selection overlays (HexTile::hideSelection).
  void hideAllTileSelections(bool clearMoveTarget, bool hideWayCost);
  void removeHighlightFromAllTiles(int kind);
  /// Removes the move-target highlights (1, 24, 25, 26) and the range borders.
  void clearRangeHighlights();
  /// Outlines each group (GxArray of GxArray of HexTile) with a background and a border; the
  /// last group gets the theme's second range colour. Shown borders are replaced at once.
  void showRangeBorders(gx::GxArray* groups);
  /// Fades the shown borders and backgrounds out (at once when `immediately`) and drops them.
  void clearRangeBorders(bool immediately);

  /// Shows the faction's way-cost indicator on the tile with the cost in action points.
  void showWayCostIndicator(int x, int y, const std::string& factionId, int cost);
  /// Hides the active player's faction indicator.
  void hideWayCostIndicator();
  /// Every indicator covers these tiles, like the unit whose path is shown.
  void setWayCostIndicatorFootprint(const std::vector<Coordinate>& tiles);
  /// Retained; an IWayCostIndicator. The map's building makes one per faction.
  void setWayCostIndicator(const std::string& factionId, MapObject* indicator);
  MapObject* getWayCostIndicator(const std::string& factionId) const;
  /// The label (a GxLabelProtocol) that shows the cost and the node that carries it onto the
  /// indicator; both retained.
  void setWayCostLabel(gx::GxNode* label, gx::GxNode* holder);
  gx::GxNode* getWayCostLabel() const { return m_wayCostLabel; }

  /// The blackboard's "active.selection" of the current map when it is a unit.
  Unit* getActiveSelection() const;
  /// Not retained beyond the component list; the casting component names itself when it is made
  /// and clears itself when it goes.
  void setAbilityCastingComponent(AbilityCastingComponent* component) { m_abilityCastingComponent = component; }
  /// The level's rule properties.
  solvane::Properties& getLevelProperties() { return m_levelRules; }
  /// The same set; the inventories read it under this name.
  solvane::Properties& getLevelRules() { return m_levelRules; }
  FlagHandler* getFlagHandler() const { return m_flagHandler; }
  /// Not retained beyond the component list; null until the map's input is attached.
  PlayerTouchInputComponent* getTouchInputComponent() const { return m_touchInputComponent; }
  MapControlComponent* getMapControlComponent() const { return m_mapControlComponent; }
  AbilityCastingComponent* getAbilityCastingComponent() const { return m_abilityCastingComponent; }
  /// Not retained. What the map control reads of the cast waiting for a target; the ability
  /// casting component provides it. Null: nothing is being cast.
  void setTargeting(IMapTargeting* targeting) { m_targeting = targeting; }
  IMapTargeting* getTargeting() const { return m_targeting; }
  /// Not owned; a new theme also brings its weather.
  void setTheme(ThemeData* theme);
  /// Replaces the weather overlay by one of the kind (none below 1); the running one stays
  /// when it has that kind.
  void setWeather(int kind);
  int getWeatherKind() const { return m_weatherKind; }
  ThemeData* getTheme() const { return m_theme; }
  LevelData* getLevelData() const { return m_level; }
  GameScene* getScene() const { return m_scene; }
  /// The level's unit shader, else the theme's, else "default".
  std::string getUnitShaderName() const;
  /// Set while a HUD panel covers the map.
  void setPanelOpen(bool open) { m_panelOpen = open; }
  bool isPanelOpen() const { return m_panelOpen; }

  /// The resource manager's program of a shader name, asked once per map: a name without
  /// shader files stays null (the engine's standard program) without being looked for again.
  gx::GxGLProgram* getLevelShaderProgram(const std::string& name);
  /// The level's frame animations that found their frames; retained.
  gx::GxAnimationCache* getAnimationCache() const { return m_animationCache; }
  const std::vector<AmbientSoundSpot>& getAmbientSoundSpots() const { return m_ambientSoundSpots; }
  AmbientSoundComponent* getAmbientSoundComponent() const { return m_ambientSound; }
  HexMapMusicComponent* getMusicComponent() const { return m_music; }
  Component* getMapEffectComponent() const { return m_mapEffect; }
  MapObject* getFogLayer() const { return m_fogLayer; }
  /// The quest markers shown on the map (each an IMapMarker), retained.
  const std::vector<MapObject*>& getMarkers() const { return m_markers; }
  /// The rule flag "NO_XP" as the map last heard it.
  bool isNoXp() const { return m_noXp; }

  // Fog operations; the active player is "active.player" on the global blackboard.
  /// Explores the tile's surroundings up to radius + 2 steps, then raises the sight of the
  /// tiles within the radius (the tile alone for 0).
  void revealFog(const RevealFogData& data);
  /// Lowers the sight of the tiles within the radius (the tile alone for 0).
  void coverFog(const RevealFogData& data);
  /// Radius 0 covers every trail tile at the old radius and empties the trail; then the trail
  /// takes the flag and radius. While on, the tile under the view's centre is revealed as the
  /// camera meets it, and covered again when met with keepRevealing off.
  void setFogTrail(bool keepRevealing, int radius);
  const std::vector<Coordinate>& getFogTrail() const { return m_fogTrail; }
  /// Every tile within the radius of the position (those inside the map) counts a sight source
  /// in or out.
  void changeVisibilityInRange(const Coordinate& position, int radius, bool decrease, bool animated);
  /// Every tile re-applies its fog, x and then y from the last to the first.
  void refreshFogOnAllTiles();
  /// The active player's units recompute their sight (task 104).
  void recalculateActiveSight();
  /// Every tile forgets its sight, then every unit, in id order, recomputes its own.
  void recalculateFog();

  // Placement, loot and names (HexMapSpawns.cpp).
  /// Told every unit a spawn list brings, with the list; may be empty.
  using SpawnCallback = std::function<void(const UnitSpawnList& list, Unit* unit)>;
  /// Every pool of the level that is not manual and whose tags are all among `tags`.
  void spawnPoolsWithTags(const std::set<std::string>& tags, int level);
  /// Spends the pool's budget on its entries, drawn by weight from the global generator, one
  /// of each alternative group per pass, each entry at most once. True when every usable entry
  /// was spawned.
  bool spawnPool(const SpawnPoolData& pool, int level, const SpawnCallback& callback);
  /// Spends the list's points on its units, drawn by weight, each at most once, near the tile.
  void spawnFromList(const UnitSpawnList& list, const Coordinate& tile, const std::string& faction,
                     const std::string& unitName, int level, const SpawnCallback& callback);
  /// A unit of the definition on the nearest tile, ring by ring, where its footprint fits; the
  /// faction's player owns it (the definition's faction when empty). Null when no tile fits.
  Unit* spawnUnitNear(int definitionIndex, const std::string& faction, const std::string& unitName,
                      const Coordinate& tile);
  /// The anchor of spawnUnitNear: the tile itself, then the rings around it, each begun west of
  /// the last; the search ends, with one log line and null, once a ring lies wholly off the map.
  HexTile* findSpawnAnchor(const std::vector<FootprintOffset>& footprint, const Coordinate& tile);
  /// The alive units of every player named `name` (or `name` + "_spawn" with the suffix), by
  /// their map representations, then the interactable objects of that name.
  std::vector<MapObject*> findMapObjectsByName(const std::string& name, bool withSpawnSuffix);
  /// The level's named position; "random" draws one, preferring a free tile. Null, with a log
  /// line, when the level has none or none of that name.
  const LevelPoint* getNamedPosition(const std::string& name);
  /// Every cell of the footprint with its anchor on the tile lies on the map, holds no unit and
  /// can be walked; false for a null anchor, true for an empty footprint.
  bool footprintFits(const std::vector<FootprintOffset>& footprint, HexTile* anchor) const;
  /// The best free, unhidden tile within 4 steps for a drop: nearer is better, and next to a
  /// human player's unit better still. Null when there is none.
  HexTile* calculateDropSpawnTile(const Coordinate& position);
  /// The loot object of a currency (any: the loot-kind chooser decides): a potion or a gold drop
  /// of the amount; autoreleased, null for a currency without an object.
  InteractableObject* createLootObject(int amount, Currency currency);
  /// Announces the object (213 with the flag), puts it on the tile and adds it to the map; a null
  /// object is ignored.
  InteractableObject* placeLootObject(const Coordinate& tile, InteractableObject* object, bool flag);
  /// Loot flying from the tile to the best drop tile near it; without one, message 221 grants
  /// the reward directly.
  void spawnLootNearPosition(const Coordinate& tile, Currency currency, int amount);
  /// Makes a saved run-time object again (message 234): a gold drop or potion of its loot kind,
  /// otherwise a summoned object of its skeleton and script, on its tile with its actor id,
  /// names, ability, custom values and draw order. Its script's onCreate does not run again.
  InteractableObject* restoreLootObject(const InteractalbeObjectSerializable& saved);
  const LootKindChooser& getLootKindChooser() const { return m_lootKindChooser; }

  /// A new autoreleased chunk (kHexMapChunk, version 0) holding writeTiles.
  DataChunk* save();
  /// Width, height, then each tile's record, x outer and y inner.
  void writeTiles(DataChunkOutputStream& out);
  /// Reads what save wrote onto the tiles; records outside this map are skipped. False, with
  /// one log line and no tile changed, when the header is refused by readRecordSize.
  bool load(const DataChunk& chunk);
  /// The width and height a saved map record announces. False, with `problem` set, when either
  /// is 0 or beyond the largest map the content compiler writes, or the payload cannot hold
  /// that many tiles.
  static bool readRecordSize(const DataChunk& chunk, int& width, int& height, std::string* problem);

 private:
  static inline HexMap* s_current = nullptr;

  /// The steps of init (HexMapBuild.cpp), in their order.
  void buildAnimationCache();
  void collectSoundSpots(const LevelConditions& conditions, std::vector<const SoundSpot*>& globalSpots);
  void buildLayers(const LevelConditions& conditions, const std::multimap<std::string, std::string>& soundMap,
                   std::vector<MapObject*>& interactables);
  void addTileLayer(const LevelLayer& layer);
  /// The interactable object of a level object (kind 3), placed on the map; null when none.
  MapObject* createLevelInteractable(const LevelLayer& layer, const LevelObject& object);
  /// Sorts, batches and places the scenery as ambient objects; empties the list.
  void placeScenery(std::vector<std::unique_ptr<LevelObjectPlacement>>& placements,
                    const std::vector<MapObject*>& interactables);
  /// Message 213 for each new interactable object at once, then 220 on a later frame.
  void announceInteractables(const std::vector<MapObject*>& interactables, bool newGame);
  /// The tile-type grid of the level as tiles; built once by init.
  void buildTiles();
  void buildWayCostIndicators();
  void attachComponents();
  void startSounds(const std::vector<const SoundSpot*>& globalSpots);
  void registerForMessages();
  /// The camera's fog trail step of update.
  void updateFogTrail();

  // Message handling (HexMapEvents.cpp).
  static MapObject* representationOf(Unit* unit);
  MapObject* findMarkerOf(MapObject* target) const;
  void onUnitCreated(const UnitMessage& message);
  void onUnitMoved(Unit* unit);
  void onUnitLeavesPlay(const UnitMessage& message);
  void onTileUnblocked(const Coordinate& position);
  void onRuleFlagChanged(int flag, bool value);
  /// The view area again, for the map and every marker.
  void refreshViewArea();
  MapObject* makeMarker(bool visible);
  void announceMarker(int type, MapObject* marker);
  void keepMarker(MapObject* marker);
  /// Announces (194), removes and releases a kept marker.
  void dropMarker(MapObject* marker);
  void addCrosshair(MapObject* marker, const gx::GxPoint& position, float height, const Coordinate& tile);
  void addMarkerOnTile(const MarkerData& data);
  void removeMarkerOnTile(const Coordinate& tile);
  void addMarkersOnObjects(const MarkerData& data);
  void removeMarkersNamed(const std::string& name);
  void putMarkersOnTargets();
  void showTooltip(const CustomTooltipInfo& info);
  // Spawn and loot messages (HexMapSpawns.cpp).
  void handleSpawnEvent(const Message& message);
  /// The gold or potion a unit that leaves play drops on its tile.
  void dropLoot(Unit* unit);
  static bool isInteractableObject(MapObject* object);
  /// -1 for an object without loot.
  static int lootKindOf(MapObject* object);
  /// Message 69: the list's units around the tile, levelled by the summoner and its ability,
  /// bound to the summoner for their lifetime.
  void summonUnits(const SummonListMessage& summon);
  /// Drops every kept range border and background.
  void releaseRangeOverlays();
  /// Visits the batches with nearest filtering.
  static void drawBatches(const std::vector<gx::GxNode*>& batches);

  HexGeometry m_geometry;
  bool m_panelOpen = false;
  std::map<std::string, MapObject*> m_wayCostIndicators;  ///< retained
  gx::GxNode* m_wayCostLabel = nullptr;                   ///< retained
  gx::GxNode* m_wayCostLabelHolder = nullptr;             ///< retained
  PlayerTouchInputComponent* m_touchInputComponent = nullptr;
  MapControlComponent* m_mapControlComponent = nullptr;
  AbilityCastingComponent* m_abilityCastingComponent = nullptr;
  ThemeData* m_theme = nullptr;
  LevelData* m_level = nullptr;
  std::vector<MapObject*> m_rangeBorders;      ///< retained
  std::vector<MapObject*> m_rangeBackgrounds;  ///< retained
  std::vector<HexTile*> m_tiles;               ///< x + y × width; owned by the draw list
  PathTileGrid m_pathTiles;
  MapDrawList m_drawList;
  FlagHandler* m_flagHandler = nullptr;
  GameScene* m_scene = nullptr;
  solvane::Properties m_levelRules;
  IMapTargeting* m_targeting = nullptr;
  HexMapChaseCam m_chaseCam{this};
  gx::GxPoint m_zoomFocus;  ///< a screen point
  float m_currentZoom = 1;
  float m_targetZoom = 1;
  bool m_pinchZoomActive = false;
  bool m_skipNextZoomStep = false;
  bool m_viewDirty = true;
  gx::GxRect m_viewArea;
  gx::GxRect m_visibleArea;                      ///< map space
  gx::GxRect m_cullingRect;                      ///< map space
  std::vector<gx::GxNode*> m_backgroundBatches;  ///< retained
  std::vector<gx::GxNode*> m_foregroundBatches;  ///< retained
  gx::GxNode* m_weatherOverlay = nullptr;        ///< retained
  int m_weatherKind = 0;
  gx::GxAnimationCache* m_animationCache = nullptr;          ///< retained
  std::map<std::string, gx::GxGLProgram*> m_shaderPrograms;  ///< retained; null: none
  std::vector<AmbientSoundSpot> m_ambientSoundSpots;
  AmbientSoundComponent* m_ambientSound = nullptr;  ///< retained
  HexMapMusicComponent* m_music = nullptr;          ///< retained
  Component* m_mapEffect = nullptr;                 ///< retained
  MapObject* m_fogLayer = nullptr;                  ///< retained
  std::vector<MapObject*> m_markers;                ///< retained
  LootKindChooser m_lootKindChooser;
  bool m_noXp = false;
  int m_fogTrailRadius = 0;
  bool m_fogTrailKeepRevealing = false;
  std::vector<Coordinate> m_fogTrail;
  InstanceCount<HexMap> m_instanceCount;
};

}  // namespace vorrak

#endif
