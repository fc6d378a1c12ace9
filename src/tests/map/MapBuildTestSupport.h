/*
 * Lets tests build a HexMap from a level and theme they fill in, without the real fog, weather,
 * markers and components. MapBuildTest installs RecordingMapServices before a map is made, so the
 * map's requests for such parts end up there; each is answered with a plain object or noted in a
 * log, or both. A test sets up `level`, `theme` and `flags`, calls build(), and then reads the
 * logs and the map's draw list.
 */
#ifndef VORRAK_TESTS_MAP_MAPBUILDTESTSUPPORT_H
#define VORRAK_TESTS_MAP_MAPBUILDTESTSUPPORT_H

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LevelContentSupport.h"
#include "MapTestSupport.h"
#include "core/Component.h"
#include "core/FlagHandler.h"
#include "map/MapServices.h"
#include "quests/CustomTooltipInfo.h"

namespace vorrak::test {

/// A quest marker that keeps what the map tells it.
class TestMarker : public MapObject, public IMapMarker {
 public:
  static TestMarker* create(const gx::GxRect& viewArea) {
    auto* marker = new TestMarker();
    marker->init(nullptr);
    marker->viewArea = viewArea;
    return gx::gxAutorelease(marker);
  }
  void setTarget(MapObject* object) override { target = object; }
  MapObject* getTarget() const override { return target; }
  void setTargetName(const std::string& name) override { targetName = name; }
  const std::string& getTargetName() const override { return targetName; }
  void setViewArea(const gx::GxRect& area) override { viewArea = area; }
  void setCrosshair(MapObject* object) override { crosshair = object; }
  MapMarker* asMapMarker() override { return nullptr; }

  MapObject* target = nullptr;
  std::string targetName;
  gx::GxRect viewArea;
  MapObject* crosshair = nullptr;
};

/// Makes plain stand-ins for what the map builds from other parts, and records what it asks.
class RecordingMapServices : public MapServices {
 public:
  // The answer is whatever the test last put into planPending.
  bool isAiPlanPending() override { return planPending; }
  MapObject* createFogLayer(HexMap* map, uint32_t first, uint32_t second) override {
    fogColours = {first, second};
    return plainObject();
  }
  gx::GxNode* createWeatherOverlay(int kind, float minimum, float maximum) override {
    weather.push_back("weather " + std::to_string(kind));
    gx::GxNode* overlay = gx::GxNode::create();
    // The tag carries the kind, so a test can find the overlay among a node's children. The range
    // is not recorded.
    overlay->setTag(kind);
    return overlay;
  }
  MapObject* createWayCostIndicator(const std::string& frame) override {
    indicators.push_back(frame);
    RecordingIndicator* indicator = RecordingIndicator::create();
    indicator->setContentSize(gx::GxSize(40, 30));
    return indicator;
  }
  // Only the address is kept, not a reference, so `auras` is valid only as long as something else
  // holds the display.
  MapObject* createAuraDisplay(Context* blackboard) override { return auras = plainObject(); }
  Component* createAbilityCastingComponent(HexMap* map) override { return component(map, "casting"); }
  Component* createProcHandler(HexMap* map) override { return component(map, "procs"); }
  Component* createMapEffectComponent(HexMap* map) override { return component(map, "effects"); }
  MapObject* createMapMarker(const gx::GxRect& viewArea) override { return TestMarker::create(viewArea); }
  void showTileTooltip(HexTile* tile, const CustomTooltipInfo& info) override {
    tooltips.push_back("at " + std::to_string(tile->getTileX()) + ":" + std::to_string(tile->getTileY()));
  }
  std::vector<MapObject*> getInteractableObjects() override { return interactables; }
  std::vector<MapObject*> findInteractableObjects(const std::string& name) override {
    std::vector<MapObject*> found;
    for (MapObject* object : interactables) {
      // Looking up an object that has no name adds it with an empty one, so such objects match a
      // search for the empty name.
      if (names[object] == name) found.push_back(object);
    }
    return found;
  }
  void showObjectTooltip(MapObject* object, const CustomTooltipInfo& info) override {
    tooltips.push_back("of " + names[object]);
  }

  bool planPending = false;
  Log weather;
  Log indicators;  ///< the frames they show
  Log tooltips;
  std::pair<uint32_t, uint32_t> fogColours;
  MapObject* auras = nullptr;
  std::vector<MapObject*> interactables;
  std::map<MapObject*, std::string> names;

 private:
  // Comes back autoreleased, like the components below: whoever asked must retain it or add it to
  // a parent to keep it.
  static MapObject* plainObject() {
    auto* object = new MapObject();
    object->init(nullptr);
    return gx::gxAutorelease(object);
  }
  static Component* component(HexMap* map, const char* name) {
    auto* component = new Component();
    // The name is what tells the three components apart, as they are otherwise the same plain
    // type.
    component->init(map, 0, name);
    return gx::gxAutorelease(component);
  }
};

/// A map built from a level and theme the test fills, with the recording services installed.
class MapBuildTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // Has to be in place before build(), since the map asks for its parts through these services.
    mapServicesScope.emplace(&mapServices);
    level.width = 6;
    level.height = 4;
    level.tileWidth = 64;
    level.tileHeight = 20;
    // One entry for each of the 6 x 4 tiles; a test that changes the size must fill the grid to
    // match.
    level.tileGrid.assign(24, 0);
  }
  void TearDown() override {
    // The map goes first, while the services and the sprite content it was built with are still
    // there.
    dropMap();
    mapServicesScope.reset();
    content.clear();
    MapTest::TearDown();
  }
  HexMap* build(const LevelConditions& conditions = {}, bool newGame = true) {
    // Lets a test build several times: the earlier map is dropped before the next one is made. The
    // new map is handed the addresses of the fixture's level, theme and flags.
    dropMap();
    map = HexMap::create(nullptr, &level, &theme, conditions, Utility::getBlackboard(), newGame, &flags);
    GX_SAFE_RETAIN(map);
    return map;
  }
  /// The map objects of the draw list that are not tiles.
  std::vector<MapObject*> objectsOnMap() const {
    std::vector<MapObject*> objects;
    for (size_t i = 0; i < map->getDrawList().size(); ++i) {
      MapObject* object = map->getDrawList().at(i);
      // Tiles share the draw list with the other objects and are told apart by their type; the
      // rest keep the order of the list.
      if (!dynamic_cast<HexTile*>(object)) objects.push_back(object);
    }
    return objects;
  }

  ThemeData theme;
  FlagHandler flags;
  LevelContent content;
  RecordingMapServices mapServices;
  std::optional<ServiceScope<MapServices>> mapServicesScope;
};

}  // namespace vorrak::test

#endif
