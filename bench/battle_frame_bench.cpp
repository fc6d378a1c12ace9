// The frame of a full battle on the game's own level "ford_of_ash", headless at 1136 × 640 on
// the fixed step: the level's units made up to 30 and its scenery to 200 objects, a person
// against the computer, fog over what the person's side does not see, the person's first unit
// selected so that its movement ranges show, and the HUD. Milliseconds per frame, draw calls
// and allocations per frame once the turn has settled (the allocations must be none); and the
// fog's share of that frame, shown against hidden in interleaved runs.
//
// Against it, in the same run: every quad that frame draws from a sprite or a polygon batch (the
// ground and the scenery), with its texture, texture rectangle, size and place, drawn by plain
// sprite batch nodes (one per texture), and what the frame draws as other meshes (skeletons,
// fog, range overlays, particles, coloured layers) as one white quad of its bounds each.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchBattle.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "base/GxAffineTransform.h"
#include "base/GxArray.h"
#include "battle/BattleSession.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "core/MapObject.h"
#include "core/RandomGenerator.h"
#include "data/LevelDatabase.h"
#include "data/LevelLayer.h"
#include "data/WorldData.h"
#include "framework/core/PolygonBatchNode.h"
#include "layers/GxLayerColor.h"
#include "map/FogOfWarLayer.h"
#include "map/HexMap.h"
#include "map/RangeBorder.h"
#include "map/RangeBorderBackground.h"
#include "nodes/GxScene.h"
#include "particle_nodes/GxParticleSystem.h"
#include "spine/SkeletonRenderer.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "textures/GxTexture2D.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitTaskData.h"

namespace {

constexpr char kLevel[] = "ford_of_ash";
constexpr uint32_t kSeed = 7;
constexpr size_t kUnits = 30;
constexpr size_t kScenery = 200;
constexpr int kTurnFrameLimit = 1200;
// Two seconds at the fixed step: the camera, the selection's fades and the banners are done.
constexpr int kSettleFrames = 120;

size_t countScenery(const vorrak::LevelData& level) {
  size_t count = 0;
  for (const auto& layer : level.getLayers()) {
    if (const auto* objects = layer->getObjects()) {
      for (const auto& object : *objects) count += object->kind != vorrak::LevelObject::Interactable;
    }
  }
  return count;
}

bool passable(const vorrak::LevelData& level, int x, int y) {
  const auto& types = vorrak::levelStores().tileTypes;
  const auto type = static_cast<size_t>(level.getTileType(x, y));
  return type < types.size() && types[type].wayCost >= 0;
}

/// Adds units beside each side's first one, in turns, and copies of the level's sprite objects
/// over the ground its scenery covers, up to the counts. Once per process: the level stays.
std::string fillLevel(vorrak::LevelData& level) {
  static std::string failure = [&level]() -> std::string {
    std::vector<vorrak::UnitPlacement>& units = level.unitPlacements;
    std::map<int, vorrak::UnitPlacement> firstOfSide;
    for (const vorrak::UnitPlacement& unit : units) firstOfSide.emplace(unit.playerIndex, unit);
    if (firstOfSide.size() < 2) return "the level has units of fewer than two sides";
    std::vector<bool> taken(static_cast<size_t>(level.getWidth() * level.getHeight()));
    auto cell = [&level](int x, int y) { return static_cast<size_t>(x * level.getHeight() + y); };
    for (const vorrak::UnitPlacement& unit : units) taken[cell(unit.column, unit.row)] = true;
    for (int ring = 1; units.size() < kUnits && ring < level.getWidth(); ++ring) {
      for (auto& [side, first] : firstOfSide) {
        for (int dx = -ring; dx <= ring && units.size() < kUnits; ++dx) {
          for (int dy = -ring; dy <= ring && units.size() < kUnits; ++dy) {
            const int x = first.column + dx;
            const int y = first.row + dy;
            if (x < 0 || y < 0 || x >= level.getWidth() || y >= level.getHeight()) continue;
            if (taken[cell(x, y)] || !passable(level, x, y)) continue;
            taken[cell(x, y)] = true;
            vorrak::UnitPlacement added = first;
            added.column = x;
            added.row = y;
            added.unitValue = 0;
            added.unitName.clear();
            units.push_back(added);
            break;
          }
        }
      }
    }
    if (units.size() < kUnits) return "no room for 30 units";

    vorrak::SpriteLayer* props = nullptr;
    std::vector<const vorrak::LevelObject*> models;
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const auto& layer : level.layers) {
      auto* sprites = dynamic_cast<vorrak::SpriteLayer*>(layer.get());
      if (!sprites) continue;
      for (const auto& object : sprites->objects) {
        if (object->kind != vorrak::LevelObject::SpriteFrame) continue;
        if (!props) props = sprites;
        if (sprites == props) models.push_back(object.get());
        left = std::min(left, static_cast<float>(object->x));
        right = std::max(right, static_cast<float>(object->x));
        bottom = std::min(bottom, static_cast<float>(object->y));
        top = std::max(top, static_cast<float>(object->y));
      }
    }
    if (!props) return "the level has no sprite scenery to copy";
    vorrak::RandomGenerator random(41);
    const size_t modelCount = models.size();
    for (size_t count = countScenery(level); count < kScenery; ++count) {
      auto object = std::make_unique<vorrak::LevelObject>(*models[count % modelCount]);
      object->x = static_cast<int32_t>(left + (right - left) * random.nextFloat());
      object->y = static_cast<int32_t>(bottom + (top - bottom) * random.nextFloat());
      props->objects.push_back(std::move(object));
    }
    return "";
  }();
  return failure;
}

/// One quad of a sprite as the frame draws it.
struct SpriteQuad {
  gx::GxTexture2D* texture = nullptr;
  gx::GxRect rect;
  bool rotated = false;
  bool flipX = false;
  bool flipY = false;
  gx::GxSize size;
  gx::GxAffineTransform world{};
};

/// What one frame of the scene draws, found by walking it in the order of its visits.
struct DrawnQuads {
  std::vector<SpriteQuad> sprites;
  std::vector<gx::GxRect> meshes;  ///< bounds in the scene's points
  int fogLayers = 0;
  int rangeOverlays = 0;
  int skeletons = 0;
};

bool drawsMesh(gx::GxNode* node, DrawnQuads& drawn) {
  if (dynamic_cast<vorrak::FogOfWarLayer*>(node)) {
    ++drawn.fogLayers;
    return true;
  }
  if (dynamic_cast<vorrak::RangeBorder*>(node) || dynamic_cast<vorrak::RangeBorderBackground*>(node)) {
    ++drawn.rangeOverlays;
    return true;
  }
  if (dynamic_cast<spine::SkeletonRenderer*>(node)) {
    ++drawn.skeletons;
    return true;
  }
  return dynamic_cast<gx::GxParticleSystem*>(node) || dynamic_cast<gx::GxLayerColor*>(node) ||
         dynamic_cast<zqutil::PolygonBatchNodeBase*>(node);
}

void collect(gx::GxNode* node, const gx::GxAffineTransform& parent, DrawnQuads& drawn);

/// Each two triangles of a polygon batch as one quad: the bounds of their corners on screen and
/// in the texture. Slices hidden by zeroed indices are not drawn and not counted.
void collectPolygons(zqutil::PolygonBatchNode* batch, const gx::GxAffineTransform& world, DrawnQuads& drawn) {
  gx::GxTexture2D* texture = batch->getTexture();
  if (!texture) return;
  const gx::GxSize points = texture->getContentSize();
  const auto& vertices = batch->getVertices();
  const auto& indices = batch->getIndices();
  for (size_t first = 0; first + 6 <= indices.size(); first += 6) {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    float uLeft = 1e9f, uRight = -1e9f, vBottom = 1e9f, vTop = -1e9f;
    bool degenerate = true;
    for (size_t i = first; i < first + 6; ++i) {
      degenerate = degenerate && indices[i] == indices[first];
      if (indices[i] >= vertices.size()) continue;
      const gx::gxV3F_C4B_T2F& vertex = vertices[indices[i]];
      const gx::GxPoint at = gx::GxPointApplyAffineTransform(gx::GxPoint(vertex.vertices.x, vertex.vertices.y), world);
      left = std::min(left, at.x);
      right = std::max(right, at.x);
      bottom = std::min(bottom, at.y);
      top = std::max(top, at.y);
      uLeft = std::min(uLeft, vertex.texCoords.u);
      uRight = std::max(uRight, vertex.texCoords.u);
      vBottom = std::min(vBottom, vertex.texCoords.v);
      vTop = std::max(vTop, vertex.texCoords.v);
    }
    if (degenerate || right <= left || top <= bottom) continue;
    SpriteQuad quad;
    quad.texture = texture;
    quad.rect = gx::GxRect(uLeft * points.width, vBottom * points.height, std::max(1.0f, (uRight - uLeft) * points.width),
                           std::max(1.0f, (vTop - vBottom) * points.height));
    quad.size = quad.rect.size;
    quad.world = gx::GxAffineTransform{(right - left) / quad.size.width, 0, 0, (top - bottom) / quad.size.height, left,
                                       bottom};
    drawn.sprites.push_back(quad);
  }
}

void collectChildren(gx::GxNode* node, const gx::GxAffineTransform& world, DrawnQuads& drawn) {
  gx::GxArray* children = node->getChildren();
  if (!children) return;
  for (unsigned int i = 0; i < children->count(); ++i)
    collect(static_cast<gx::GxNode*>(children->objectAtIndex(i)), world, drawn);
}

void collect(gx::GxNode* node, const gx::GxAffineTransform& parent, DrawnQuads& drawn) {
  if (!node || !node->isVisible()) return;
  const gx::GxAffineTransform world = gx::GxAffineTransformConcat(node->nodeToParentTransform(), parent);
  if (auto* map = dynamic_cast<vorrak::HexMap*>(node)) {
    // The map draws its batches and its draw list itself, culled, and no children.
    for (gx::GxNode* batch : map->getBackgroundBatches()) collect(batch, world, drawn);
    for (size_t i = 0; i < map->getDrawList().size(); ++i) {
      vorrak::MapObject* object = map->getDrawList().at(i);
      const gx::GxRect& bounds = object->getRect();
      if (bounds.size.width == 0 || bounds.size.height == 0 || bounds.intersectsRect(map->getCullingRect()))
        collect(object, world, drawn);
    }
    for (gx::GxNode* batch : map->getForegroundBatches()) collect(batch, world, drawn);
    collect(map->getWeatherOverlay(), world, drawn);
    return;
  }
  if (auto* batch = dynamic_cast<zqutil::PolygonBatchNode*>(node)) {
    collectPolygons(batch, world, drawn);
  } else if (auto* sprite = dynamic_cast<gx::GxSprite*>(node)) {
    const gx::GxSize& size = sprite->getContentSize();
    if (sprite->getTexture() && size.width > 0 && size.height > 0) {
      SpriteQuad quad;
      quad.texture = sprite->getTexture();
      quad.rect = sprite->getTextureRect();
      quad.rotated = sprite->isTextureRectRotated();
      quad.flipX = sprite->isFlipX();
      quad.flipY = sprite->isFlipY();
      quad.size = size;
      quad.world = world;
      drawn.sprites.push_back(quad);
    }
  } else if (!dynamic_cast<gx::GxSpriteBatchNode*>(node) && drawsMesh(node, drawn)) {
    drawn.meshes.push_back(gx::GxRectApplyAffineTransform(node->boundingBox(), parent));
  }
  collectChildren(node, world, drawn);
}

/// The sprite placed by the transform the frame drew it with (skew aside).
void place(gx::GxSprite* sprite, const gx::GxAffineTransform& t) {
  const float scaleX = std::sqrt(t.a * t.a + t.b * t.b);
  const float scaleY = scaleX > 0 ? (t.a * t.d - t.b * t.c) / scaleX : 0;
  sprite->setAnchorPoint(gx::GxPoint(0, 0));
  sprite->setPosition(gx::GxPoint(t.tx, t.ty));
  sprite->setRotation(std::atan2(-t.b, t.a) * 180.0f / static_cast<float>(M_PI));
  sprite->setScaleX(scaleX);
  sprite->setScaleY(scaleY);
}

/// The same quads in plain sprite batch nodes, one per texture in the order of first use, and
/// the meshes' bounds as white quads of one more.
gx::GxScene* makeReference(const DrawnQuads& drawn) {
  gx::GxScene* scene = gx::GxScene::create();
  std::map<gx::GxTexture2D*, gx::GxSpriteBatchNode*> batches;
  int order = 0;
  for (const SpriteQuad& quad : drawn.sprites) {
    gx::GxSpriteBatchNode*& batch = batches[quad.texture];
    if (!batch) {
      batch = gx::GxSpriteBatchNode::createWithTexture(quad.texture, 64);
      scene->addChild(batch, order++);
    }
    gx::GxSprite* sprite = gx::GxSprite::createWithTexture(quad.texture, quad.rect);
    sprite->setTextureRect(quad.rect, quad.rotated, quad.size);
    sprite->setFlipX(quad.flipX);
    sprite->setFlipY(quad.flipY);
    place(sprite, quad.world);
    batch->addChild(sprite);
  }
  static const unsigned char kWhite[4 * 4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                                  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                                  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                                  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                                  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                                  255, 255, 255, 255};
  auto* white = gx::gxAutorelease(new gx::GxTexture2D());
  white->initWithData(kWhite, gx::kGxTexture2DPixelFormat_RGBA8888, 4, 4, gx::GxSize(4, 4));
  gx::GxSpriteBatchNode* meshes = gx::GxSpriteBatchNode::createWithTexture(white, 64);
  scene->addChild(meshes, order);
  for (const gx::GxRect& bounds : drawn.meshes) {
    gx::GxSprite* sprite = gx::GxSprite::createWithTexture(white, gx::GxRect(0, 0, 4, 4));
    sprite->setAnchorPoint(gx::GxPoint(0, 0));
    sprite->setPosition(bounds.origin);
    sprite->setScaleX(bounds.size.width / 4);
    sprite->setScaleY(bounds.size.height / 4);
    meshes->addChild(sprite);
  }
  return scene;
}

/// The filled level started, the person's turn on, a unit of it selected, settled.
struct FullBattle {
  explicit FullBattle(benchmark::State& state) : run(state) {
    if (!run.ready()) return;
    vorrak::LevelData::Handle level = gxbench::loadGameLevel(kLevel);
    if (!level) {
      gxbench::fail(state, "the built level database has no ford_of_ash");
      return;
    }
    const std::string failure = fillLevel(*level);
    if (!failure.empty()) {
      gxbench::fail(state, failure);
      return;
    }
    if (!run.start(level, kSeed, {true, false})) return;
    run.frame();
    vorrak::GameScene* scene = run.scene();
    vorrak::Player* person = scene->getFirstHumanPlayer();
    if (!person || !run.runUntilTurnOf(person, kTurnFrameLimit)) {
      gxbench::fail(state, "the person's first turn did not begin");
      return;
    }
    for (int i = 0; i < kSettleFrames; ++i) run.frame();
    vorrak::HexMap* map = scene->getMap();
    if (!map->getActiveSelection()) {
      for (vorrak::Unit* unit : person->getUnitList()) {
        if (!unit->isAlive()) continue;
        unit->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_TAP));
        break;
      }
    }
    for (int i = 0; i < kSettleFrames; ++i) run.frame();
    collect(scene, gx::GxAffineTransform{1, 0, 0, 1, 0, 0}, drawn);
    for (size_t seat = 0; seat < scene->getPlayers().size(); ++seat) units += run.aliveUnits(seat);
    sceneryObjects = countScenery(*level);
    std::string missing;
    if (units < static_cast<int>(kUnits)) missing = std::to_string(units) + " units";
    if (!map->getActiveSelection()) missing = "no selected unit";
    if (drawn.rangeOverlays == 0) missing = "no range overlay";
    if (drawn.fogLayers == 0) missing = "no fog";
    if (!scene->getHud() || !scene->getHud()->isVisible()) missing = "no HUD";
    if (!missing.empty()) {
      gxbench::fail(state, "the battle is not the full one: " + missing);
      return;
    }
    ok = true;
  }

  void report(benchmark::State& state) const {
    state.counters["units"] = units;
    state.counters["scenery"] = static_cast<double>(sceneryObjects);
    state.counters["sprite_quads"] = static_cast<double>(drawn.sprites.size());
    state.counters["mesh_quads"] = static_cast<double>(drawn.meshes.size());
  }

  gxbench::BattleRun run;
  DrawnQuads drawn;
  int units = 0;
  size_t sceneryObjects = 0;
  bool ok = false;
};

/// Milliseconds of processor time this thread has used.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The fog's share of the frame: runs of frames with the fog shown and hidden, interleaved, so
// that a loaded machine slows both alike. "fog_share" = shown / hidden processor time.
void BM_FogShareOfTheFrame(benchmark::State& state) {
  FullBattle battle(state);
  if (!battle.ok) return;
  battle.report(state);
  gx::GxNode* fog = battle.run.scene()->getMap()->getFogLayer();
  constexpr int kRun = 4;
  double shown = 0;
  double hidden = 0;
  long frames = 0;
  for (auto _ : state) {
    fog->setVisible(true);
    const double start = threadMilliseconds();
    for (int i = 0; i < kRun; ++i) gxbench::frame();
    const double middle = threadMilliseconds();
    fog->setVisible(false);
    for (int i = 0; i < kRun; ++i) gxbench::frame();
    shown += middle - start;
    hidden += threadMilliseconds() - middle;
    frames += kRun;
  }
  fog->setVisible(true);
  state.counters["shown_ms"] = shown / static_cast<double>(frames);
  state.counters["hidden_ms"] = hidden / static_cast<double>(frames);
  state.counters["fog_share"] = hidden > 0 ? shown / hidden : 0;
}
BENCHMARK(BM_FogShareOfTheFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_FullBattleFrame(benchmark::State& state) {
  FullBattle battle(state);
  if (!battle.ok) return;
  battle.report(state);
  if (!gxbench::expectDrawn(state, gxbench::drawCheckedFrame(), long{gxbench::kWidth} * gxbench::kHeight / 2,
                            long{gxbench::kWidth} * gxbench::kHeight))
    return;
  gxbench::timeFrames(state);
}
BENCHMARK(BM_FullBattleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: the same quads in plain sprite batch nodes.
void BM_SameQuadsInSpriteBatches(benchmark::State& state) {
  FullBattle battle(state);
  if (!battle.ok) return;
  battle.report(state);
  gx::GxDirector::sharedDirector()->replaceScene(makeReference(battle.drawn));
  gxbench::frame();
  if (!gxbench::expectDrawn(state, gxbench::drawCheckedFrame(), long{gxbench::kWidth} * gxbench::kHeight / 2,
                            long{gxbench::kWidth} * gxbench::kHeight))
    return;
  gxbench::timeFrames(state);
}
BENCHMARK(BM_SameQuadsInSpriteBatches)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
