// A developer's window onto the battle map's camera and input, for trying them by hand until a
// battle scene exists: a map of plain hexagons with four units. Drag to scroll, drag with the
// right button to pan with two fingers, turn the wheel to zoom, click a unit of the blue side to
// select it and a tile to order it there. What the map does is written to standard output.
//
//   vorrak_map_view [--frames N]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "draw_nodes/GxDrawingPrimitives.h"
#include "map/BaseInputComponent.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapControlComponent.h"
#include "map/MapInputServices.h"
#include "map/PlayerTouchInputComponent.h"
#include "map/TouchTimer.h"
#include "nodes/GxScene.h"
#include "platform/linux/GxApplication.h"
#include "platform/linux/GxDirectorCaller.h"
#include "platform/linux/GxEGLView.h"
#include "platform/linux/GxGLSurface.h"
#include "units/BaseVisualComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace {

using gx::GxPoint;

constexpr int kColumns = 24;
constexpr int kRows = 16;

/// A filled hexagon with an outline, the size of the map's tiles.
class HexShape : public gx::GxNode {
 public:
  // The corners run around the shape in order, starting at the top point, as polygon drawing
  // needs. The shape comes back autoreleased, so the caller must add it to a parent to keep it.
  static HexShape* create(float halfWidth, float radius, gx::gxColor4F colour) {
    auto* shape = new HexShape();
    shape->init();
    shape->m_colour = colour;
    const GxPoint corners[] = {{0, radius},  {halfWidth, radius / 2},   {halfWidth, -radius / 2},
                               {0, -radius}, {-halfWidth, -radius / 2}, {-halfWidth, radius / 2}};
    std::memcpy(shape->m_corners, corners, sizeof corners);
    return gx::gxAutorelease(shape);
  }
  // The outline is drawn last so that the fill does not cover it.
  void draw() override {
    gx::gxDrawSolidPoly(m_corners, 6, m_colour);
    gx::gxDrawColor4B(40, 60, 40, 255);
    gx::gxDrawPoly(m_corners, 6, true);
  }

 private:
  GxPoint m_corners[6];
  gx::gxColor4F m_colour{};
};

/// A unit's figure: a disc standing on its tile, lit while the unit is selected.
class DiscFigure : public vorrak::BaseVisualComponent {
 public:
  // Builds the disc and hooks the figure into the unit's map representation, both as a component
  // and as the visual that SelectionLog looks up later. The creating reference is dropped at the
  // end, so the returned pointer is borrowed and relies on the representation keeping the figure.
  static DiscFigure* attach(vorrak::Unit* unit, gx::gxColor4F colour) {
    auto* figure = new DiscFigure();
    figure->init(unit, 0, "drawable");
    figure->m_disc = Disc::create(colour);
    // The figure holds its own reference besides the parent's, which the destructor gives back;
    // setLit() can then use the disc as long as the figure lives.
    figure->m_disc->retain();
    vorrak::UnitMapRepresentation* representation = unit->getMapRepresentation();
    representation->addChild(figure->m_disc);
    representation->addComponent(figure);
    representation->setVisualComponent(figure);
    figure->release();
    return figure;
  }
  ~DiscFigure() override { GX_SAFE_RELEASE(m_disc); }
  gx::GxNode* getNode() override { return nullptr; }
  // Tests a circle centred one radius above the origin, the same one the disc draws. The point
  // (10, 14) is 10 from the centre and hits; (14, 0) is about 19.8 away and misses.
  bool containsPoint(const GxPoint& point) override { return std::hypot(point.x, point.y - kRadius) <= kRadius; }
  void setLit(bool lit) { m_disc->lit = lit; }

 private:
  // Shared by the drawing and the hit test, so the clickable area matches what is seen.
  static constexpr float kRadius = 14;
  class Disc : public gx::GxNode {
   public:
    static Disc* create(gx::gxColor4F colour) {
      auto* disc = new Disc();
      disc->init();
      disc->m_colour = colour;
      disc->setRotation(-8);  // upright on the turned map
      return gx::gxAutorelease(disc);
    }
    void draw() override {
      GxPoint points[24];
      // Steps of 15 degrees around a centre at height 14: the disc reaches from y = 0, where it
      // touches the unit's origin, up to y = 28.
      for (int i = 0; i < 24; ++i) {
        const float angle = static_cast<float>(i) * 6.2831853f / 24;
        points[i] = GxPoint(kRadius * std::cos(angle), kRadius + kRadius * std::sin(angle));
      }
      gx::gxDrawSolidPoly(points, 24, lit ? gx::gxColor4F{1, 0.9f, 0.2f, 1} : m_colour);
    }
    bool lit = false;

   private:
    gx::gxColor4F m_colour{};
  };
  Disc* m_disc = nullptr;
};

/// Stands in for the unit's selection: logs taps and orders and keeps "active.selection".
class SelectionLog : public vorrak::Component {
 public:
  // Registers for the two tasks it handles and leaves its lifetime to the unit by dropping the
  // creating reference. The name is kept as a pointer, not copied, so it must outlive the log; the
  // callers pass string literals.
  static void attach(vorrak::Unit* unit, DiscFigure* figure, const char* name) {
    auto* log = new SelectionLog();
    log->init(unit, 0, nullptr);
    log->m_unit = unit;
    log->m_figure = figure;
    log->m_name = name;
    unit->registerTaskHandler(vorrak::OBJECT_TASK_TAP, log);
    unit->registerTaskHandler(vorrak::OBJECT_TASK_SELECT_TILE, log);
    unit->addComponent(log);
    log->release();
  }
  // An order is only printed and leaves the selection alone. With two registered task types,
  // whatever passes the first test is a tap.
  void handleTask(const vorrak::TaskData& task) override {
    if (task.getType() == vorrak::OBJECT_TASK_SELECT_TILE) {
      std::printf("order: %s to tile (%d, %d)\n", m_name, task.getFirstValue(), task.getSecondValue());
      return;
    }
    vorrak::Context* board = vorrak::Utility::getBlackboard();
    // The old selection is found through the blackboard, since a log knows only its own unit. With
    // nothing selected the cast gives null and the step is skipped.
    if (auto* previous = dynamic_cast<vorrak::Unit*>(board->getObject(vorrak::kKeyActiveSelection))) {
      if (auto* figure = dynamic_cast<DiscFigure*>(previous->getMapRepresentation()->getVisualComponent())) {
        figure->setLit(false);
      }
    }
    board->setObject(vorrak::kKeyActiveSelection, m_unit);
    // Lighting comes after the old figure is put out, so tapping the selected unit again leaves it
    // lit.
    m_figure->setLit(true);
    std::printf("selected: %s%s\n", m_name, task.getSecondValue() != 0 ? " (again)" : "");
  }

 private:
  vorrak::Unit* m_unit = nullptr;
  DiscFigure* m_figure = nullptr;
  const char* m_name = "";
};

/// Writes the camera's position and scale whenever they changed since the last frame.
class CameraLog : public gx::GxNode {
 public:
  // The map is held without a reference; it sits in the same scene as this node.
  static CameraLog* create(vorrak::HexMap* map) {
    auto* log = new CameraLog();
    log->init();
    log->m_map = map;
    return gx::gxAutorelease(log);
  }
  void update(float dt) override {
    const GxPoint position = m_map->getPosition();
    const float scale = m_map->getScale();
    // Exact comparison is enough here, because the stored values are plain copies of what the map
    // returned last time.
    if (position.equals(m_position) && scale == m_scale) return;
    m_position = position;
    m_scale = scale;
    std::printf("camera: position (%.1f, %.1f) scale %.3f\n", position.x, position.y, scale);
  }

 private:
  vorrak::HexMap* m_map = nullptr;
  GxPoint m_position;
  // Starts at 0, so a map at any other scale is logged on the first update.
  float m_scale = 0;
};

// Sets up the scene by hand: one tile type, one unit type, a level, the map with its input and
// camera components, and two players with two units apiece. It keeps the creating references of
// units and players and releases them in its destructor.
class MapViewApplication : public gx::GxApplication {
 public:
  // Units are torn down and released first, while the players they were assigned to still exist.
  ~MapViewApplication() override {
    for (vorrak::Unit* unit : m_units) {
      unit->teardown();
      unit->release();
    }
    GX_SAFE_RELEASE(m_player);
    GX_SAFE_RELEASE(m_enemy);
  }

  bool applicationDidFinishLaunching() override {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(480, 320, gx::kResolutionFixedHeight);
    director->setAnimationInterval(1.0 / 60);

    // The shared stores are filled before the map and units are made. The zeros in the tile grid
    // and the units' data index 0 refer to these single entries.
    vorrak::levelStores().tileTypes.resize(1);
    std::vector<vorrak::UnitData> units(1);
    units[0].id = "soldier";
    units[0].unitClass = 6;
    vorrak::levelStores().units = std::move(units);
    // The level is a member, not a local, so the address given to the map stays valid after this
    // method returns.
    m_level.width = kColumns;
    m_level.height = kRows;
    m_level.tileWidth = 64;
    m_level.tileHeight = 40;
    // One entry per tile, 24 * 16 = 384.
    m_level.tileGrid.assign(kColumns * kRows, 0);

    gx::GxScene* scene = gx::GxScene::create();
    vorrak::HexMap* map =
        vorrak::HexMap::create(nullptr, &m_level, nullptr, {}, vorrak::Utility::getBlackboard(), true, nullptr);
    // The discs turn by -8 to cancel this angle; change both together or the figures will lean.
    map->setRotation(8);
    scene->addChild(map);
    paintTiles(map);
    placeUnits(map);

    vorrak::PlayerTouchInputComponent* input =
        vorrak::PlayerTouchInputComponent::create(map, 0, nullptr, 10, false, true);
    map->addComponent(input);
    input->enable();
    map->addComponent(vorrak::MapControlComponent::create(map, 0, nullptr));
    // Starts the camera over tile (12, 8), the middle of the grid, at scale 1.
    map->setPosition(map->getCenteringPosition(map->tileToPosition(kColumns / 2, kRows / 2), 1));
    map->scheduleUpdate();

    // The input block and touch state live outside the map, so they are reset before the first
    // event arrives.
    vorrak::MapInputServices::get().resetInputBlock();
    vorrak::BaseInputComponent::resetTouchState();
    vorrak::TouchTimer::getInstance()->attachTo(scene);
    CameraLog* log = CameraLog::create(map);
    scene->addChild(log);
    // The log prints from update(), which is called only once the node is scheduled.
    log->scheduleUpdate();
    director->runWithScene(scene);
    std::printf("map view: %d x %d tiles; drag, right-drag, wheel, click\n", kColumns, kRows);
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  void purgeApplicationData() override {}

 private:
  // Puts a coloured hexagon on the tiles of the whole grid. They are made one unit smaller than
  // the map's geometry, which leaves a thin gap between neighbours.
  void paintTiles(vorrak::HexMap* map) {
    const float halfWidth = map->getGeometry().halfTileWidth - 1;
    const float radius = map->getGeometry().radius - 1;
    for (int x = 0; x < kColumns; ++x) {
      for (int y = 0; y < kRows; ++y) {
        vorrak::HexTile* tile = map->getTile(x, y);
        // Gives one of five shades from 0 to 0.16. A step in x shifts the remainder by 2 and a
        // step in y by 3, so tiles next to each other in a row or column differ: (0, 0) gets 0 and
        // (1, 0) gets 0.08.
        const float shade = ((x * 7 + y * 13) % 5) * 0.04f;
        tile->addChild(HexShape::create(halfWidth, radius, gx::gxColor4F{0.35f + shade, 0.6f + shade, 0.3f, 1}));
        tile->changeVisibility(false, false);
      }
    }
  }

  // Makes the players first, because the units are assigned to them. The blue side's player is
  // also set as the active one on the blackboard.
  void placeUnits(vorrak::HexMap* map) {
    m_player = makePlayer();
    m_enemy = makePlayer();
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyActivePlayer, m_player);
    const struct {
      int x, y;
      bool ours;
      const char* name;
    } placements[] = {
        {10, 7, true, "blue 1"}, {12, 9, true, "blue 2"}, {15, 6, false, "red 1"}, {5, 4, false, "red 2"}};
    for (const auto& placement : placements) {
      // The creating reference is kept through m_units until the destructor.
      auto* unit = new vorrak::Unit();
      unit->init(false);
      unit->setDataIndex(0);
      // The position must be set before occupyTiles(), which is given only the unit and no
      // coordinates.
      unit->setTilePosition(placement.x, placement.y);
      unit->setPlayer(placement.ours ? m_player : m_enemy, 0);
      map->occupyTiles(unit);
      map->addMapObjectAt(placement.x, placement.y, unit->getMapRepresentation());
      unit->getMapRepresentation()->setMapLayer(6);
      unit->getMapRepresentation()->setLayerOrder(20);
      // Comes after the layer and order are set, since it receives nothing but the representation
      // to sort by.
      map->reorderMapObject(unit->getMapRepresentation());
      const gx::gxColor4F colour =
          placement.ours ? gx::gxColor4F{0.2f, 0.4f, 1, 1} : gx::gxColor4F{0.9f, 0.2f, 0.2f, 1};
      // The figure is made before the log, which stores a pointer to it for lighting the disc.
      DiscFigure* figure = DiscFigure::attach(unit, colour);
      SelectionLog::attach(unit, figure, placement.name);
      m_units.push_back(unit);
    }
  }

  // The caller owns the returned reference. The cast gives the null a definite type, so the choice
  // of init() does not hang on a bare nullptr.
  static vorrak::Player* makePlayer() {
    auto* player = new vorrak::Player();
    player->init(static_cast<vorrak::Context*>(nullptr));
    return player;
  }

  vorrak::LevelData m_level;
  vorrak::Player* m_player = nullptr;
  vorrak::Player* m_enemy = nullptr;
  std::vector<vorrak::Unit*> m_units;
};

}  // namespace

int main(int argc, char** argv) {
  gx::GxFrameDriverOptions frames;
  // Stops one short of the end so that a value always follows the option; a trailing "--frames" is
  // ignored. If the option is repeated the last one counts, and text that is not a number gives 0.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) frames.runFrames = std::atoi(argv[i + 1]);
  }
  // Line buffering makes log lines appear at once even when the output goes to a pipe or file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  gx::GxSurfaceOptions surface;
  surface.title = "Vorrak map view";
  // The surface has to be open before the application starts, as launching attaches a view to the
  // director.
  if (!gx::GxGLSurface::openShared(surface)) return 1;
  gx::GxDirectorCaller::sharedDirectorCaller()->setOptions(frames);
  int result = 0;
  {
    // The inner block destroys the application, and with it the units and players, before the
    // autorelease pools are purged.
    MapViewApplication application;
    result = application.run();
  }
  gx::GxAutoreleasePoolStack::purgeSharedStack();
  return result;
}
