#ifndef VORRAK_MAP_HEXMAP_H
#define VORRAK_MAP_HEXMAP_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "base/GxGeometry.h"
#include "core/GameObject.h"
#include "map/Chaser.h"
#include "map/HexGeometry.h"
#include "map/MapDrawList.h"
#include "solvane/gx/Properties.h"

namespace gx {
class GxArray;
class GxFiniteTimeAction;
}  // namespace gx

namespace vorrak {

class AbilityCastingComponent;
class Context;
class DataChunk;
class DataChunkOutputStream;
class FlagHandler;
class GameScene;
class HexTile;
class IMapTargeting;
class LevelData;
class MapObject;
class PlayerTouchInputComponent;
class Unit;
struct ThemeData;

/// The battle map: the grid of hex tiles of one level, the conversions between tiles and map
/// points, and every object drawn on the map, kept in one draw list. One map exists per battle;
/// while it lives, getCurrent() names it.
class HexMap : public GameObject {
 public:
  /// Action tags on the map node: a scripted camera move, and the glide after a drag.
  static constexpr int kCameraMoveTag = 1;
  static constexpr int kGlideTag = 2;

  /// Autoreleased, or null when init fails. The scene is not retained.
  static HexMap* create(GameScene* scene, LevelData* level, ThemeData* theme, const std::vector<std::string>& conditions,
                        Context* blackboard, bool newGame, FlagHandler* flags);
  explicit HexMap(GameScene* scene = nullptr);
  /// Clears the current-map pointer when it names this map.
  ~HexMap() override;

  using GameObject::init;
  /// Becomes the current map, takes its geometry from the level's tile size and builds one tile
  /// per cell of the level's tile-type grid. The level, theme and flags are not owned. False
  /// only when the game object's init fails.
  virtual bool init(LevelData* level, ThemeData* theme, const std::vector<std::string>& conditions,
                    Context* blackboard, bool newGame, FlagHandler* flags);

  /// The running battle's map; null outside a battle.
  static HexMap* getCurrent() { return s_current; }
  /// Not retained; the map clears it when it goes.
  static void setCurrent(HexMap* map) { s_current = map; }

  /// Null outside the map.
  HexTile* getTile(int x, int y) const;
  HexTile* getTile(const Coordinate& position) const { return getTile(position.x, position.y); }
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
  /// Also releases the draw list.
  void cleanup() override;
  /// Sorts the pending draw-list range, then draws through draw(); the engine's child order is
  /// not used.
  void visit() override;
  /// The batches and the listed objects in draw order, objects outside the culling rectangle
  /// left out; then the weather overlay when the effects option is on.
  void draw() override;
  /// The camera's part of the frame: chase, zoom step, clamp, visible area.
  void update(float dt) override;

  // The map node is the camera: its position and scale decide what is seen. The setters mark the
  // view dirty only when something changes; scaling outside a pinch also sets both zooms.
  using gx::GxNode::setPosition;
  void setPosition(const gx::GxPoint& position) override;
  void setScale(float scale) override;
  void setScaleX(float scale) override { setScale(scale); }
  void setScaleY(float scale) override { setScale(scale); }
  /// Ignored: the map always scales uniformly.
  void setScale(float scaleX, float scaleY) override {}

  /// Chase, zoom step, position clamp and, when dirty, the visible area; part of update.
  void updateCamera(float dt);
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
  AbilityCastingComponent* getAbilityCastingComponent() const { return m_abilityCastingComponent; }
  /// Not retained. What the map control reads of the cast waiting for a target; the ability
  /// casting component provides it. Null: nothing is being cast.
  void setTargeting(IMapTargeting* targeting) { m_targeting = targeting; }
  IMapTargeting* getTargeting() const { return m_targeting; }
  /// Not owned.
  void setTheme(ThemeData* theme);
  ThemeData* getTheme() const { return m_theme; }
  LevelData* getLevelData() const { return m_level; }
  GameScene* getScene() const { return m_scene; }
  /// The level's unit shader, else the theme's, else "default".
  std::string getUnitShaderName() const;
  /// Set while a HUD panel covers the map.
  void setPanelOpen(bool open) { m_panelOpen = open; }
  bool isPanelOpen() const { return m_panelOpen; }

  /// A new autoreleased chunk (kHexMapChunk, version 0) holding writeTiles.
  DataChunk* save();
  /// Width, height, then each tile's record, x outer and y inner.
  void writeTiles(DataChunkOutputStream& out);
  /// Reads what save wrote onto the tiles; records outside this map are skipped. False, with
  /// one log line and no tile changed, when the header announces more than the payload holds.
  bool load(const DataChunk& chunk);

 private:
  static inline HexMap* s_current = nullptr;

  /// The tile-type grid of the level as tiles; built once by init.
  void buildTiles();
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
  AbilityCastingComponent* m_abilityCastingComponent = nullptr;
  ThemeData* m_theme = nullptr;
  LevelData* m_level = nullptr;
  std::vector<MapObject*> m_rangeBorders;      ///< retained
  std::vector<MapObject*> m_rangeBackgrounds;  ///< retained
  std::vector<HexTile*> m_tiles;               ///< x + y × width; owned by the draw list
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
  gx::GxRect m_visibleArea;  ///< map space
  gx::GxRect m_cullingRect;  ///< map space
  std::vector<gx::GxNode*> m_backgroundBatches;  ///< retained
  std::vector<gx::GxNode*> m_foregroundBatches;  ///< retained
  gx::GxNode* m_weatherOverlay = nullptr;        ///< retained
};

}  // namespace vorrak

#endif
