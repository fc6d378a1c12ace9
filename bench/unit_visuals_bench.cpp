// Milliseconds per frame, headless at 1136 × 640, of 30 units of the battle as the game shows
// them: each a unit with its map representation (living node, remains effect) and its skeleton
// component on a skeleton of 20 bones and 15 pictures, half idling and half walking in a direction
// variant, each with the silence skeleton of its condition overlay on its head bone. Whole frames,
// the update alone and the drawing alone, with the draw calls of one frame, against 30 sprites of
// the same size in the engine's sprite batch node measured in the same run. "allocs" counts heap
// allocations per frame once the scene has run a few frames.
#include <png.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSkeleton.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "nodes/GxScene.h"
#include "scheduling/GxScheduler.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteBatchNode.h"
#include "textures/GxTextureCache.h"
#include "units/AnimatedSpineNode.h"
#include "units/SpineNodeComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace {

using gxbench::kHeight;
using gxbench::kWidth;
constexpr int kUnits = 30;
constexpr int kPage = gxbench::kSkeletonPage;
constexpr char kSoldier[] = "units/bench/soldier.json";

bool writePage(const std::string& path) {
  const std::vector<unsigned char> pixels = gxbench::skeletonPagePixels();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kPage;
  image.height = kPage;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

/// The skeleton files under a temporary resource folder: the soldier, the silence overlay and
/// the remains effect.
class Resources {
 public:
  Resources() {
    std::string pattern = (std::filesystem::temp_directory_path() / "unit-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    m_root = pattern + "/";
    const std::vector<std::pair<std::string, float>> soldier = {
        {"stand_idle", 1.0f}, {"move", 0.6f},    {"move_00", 0.6f}, {"move_01", 0.6f},
        {"move_02", 0.6f},    {"move_03", 0.6f}, {"move_04", 0.6f}, {"move_05", 0.6f}};
    m_ok = write("units/bench/soldier", gxbench::skeletonJson(20, 15, soldier, true)) &&
           write("effects/silenced", gxbench::skeletonJson(6, 3, {{"stand_idle", 0.8f}})) &&
           write("effects/dying_unit", gxbench::skeletonJson(4, 2, {{"die", 1.0f}, {"idle", 1.0f}}));
    gx::GxFileUtilsLinux::setResourceRootOverride(m_root);
    gx::GxFileUtils::purgeFileUtils();
  }
  ~Resources() {
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
    std::error_code ignored;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  }
  bool ok() const { return m_ok; }
  std::string page(const std::string& base) const { return m_root + "gfx/" + base + ".png"; }

 private:
  bool write(const std::string& base, const std::string& json) {
    const std::filesystem::path path = m_root + "gfx/" + base;
    std::filesystem::create_directories(path.parent_path());
    const std::string pageName = path.filename().string() + ".png";
    std::ofstream(path.string() + ".json") << json;
    std::ofstream(path.string() + ".atlas") << gxbench::skeletonAtlasText(pageName);
    return writePage(path.string() + ".png");
  }

  std::string m_root;
  bool m_ok = false;
};

/// 30 units in a 6 × 5 grid, every other one walking.
struct Battle {
  std::unique_ptr<Resources> resources = std::make_unique<Resources>();
  std::unique_ptr<gxbench::Engine> engine;
  gx::GxScene* scene = nullptr;
  std::vector<vorrak::Unit*> units;

  bool start(benchmark::State& state) {
    engine = std::make_unique<gxbench::Engine>(state);
    if (!engine->ready()) return false;
    if (!resources->ok()) {
      gxbench::fail(state, "cannot write the bench skeletons");
      return false;
    }
    vorrak::levelStores().units = std::vector<vorrak::UnitData>(1);
    vorrak::levelStores().units[0].skeletonPath = kSoldier;
    vorrak::levelStores().units[0].unitClass = 6;
    scene = gx::GxScene::create();
    for (int i = 0; i < kUnits; ++i) {
      vorrak::Unit* unit = vorrak::Unit::create(false);
      unit->retain();
      unit->setDataIndex(0);
      auto* visual = vorrak::SpineNodeComponent::create(unit, 0, "drawable", kSoldier, "default");
      if (!visual) {
        gxbench::fail(state, "no skeleton component");
        return false;
      }
      unit->addComponent(visual);
      vorrak::UnitMapRepresentation* representation = unit->getMapRepresentation();
      representation->setVisualComponent(visual);
      representation->setPosition(gx::GxPoint(50 + (i % 6) * 90.0f, 30 + (i / 6) * 60.0f));
      scene->addChild(representation);
      unit->executeTask(vorrak::UnitTaskData(vorrak::OBJECT_TASK_STATE_FLAGS_CHANGED, unit, 0, 1 << vorrak::Unit::kSilenced));
      if (i % 2) {
        unit->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_VARIANT_CHANGED, i % 6, -1));
        visual->setStateFlag(vorrak::BaseVisualComponent::kMoving);
      }
      if (!visual->getSilenceOverlay()) {
        gxbench::fail(state, "no condition overlay");
        return false;
      }
      units.push_back(unit);
    }
    engine->run(scene);
    for (int i = 0; i < 5; ++i) gxbench::frame();
    // Each unit draws its skeleton and its overlay: at least a picture's worth of pixels each.
    return gxbench::expectDrawn(state, gxbench::drawCheckedFrame(), kUnits * 24L * 24, long{kWidth} * kHeight);
  }

  ~Battle() {
    for (vorrak::Unit* unit : units) {
      unit->teardown();
      unit->release();
    }
    engine.reset();
    vorrak::Unit::clearRegistry();
    vorrak::NotificationManager::purgeInstance();
    vorrak::ResourceManager::purgeInstance();
    gx::GxTextureCache::purgeSharedTextureCache();
    vorrak::levelStores().units.clear();
  }
};

void BM_UnitFrames(benchmark::State& state) {
  Battle battle;
  if (!battle.start(state)) return;
  gxbench::timeFrames(state);
}
BENCHMARK(BM_UnitFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnitUpdate(benchmark::State& state) {
  Battle battle;
  if (!battle.start(state)) return;
  gx::GxScheduler* scheduler = gx::GxDirector::sharedDirector()->getScheduler();
  const long before = gxbench::allocations();
  for (auto _ : state) scheduler->update(1.0f / 60);
  gxbench::countAllocations(state, before);
}
BENCHMARK(BM_UnitUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnitDraw(benchmark::State& state) {
  Battle battle;
  if (!battle.start(state)) return;
  const long before = gxbench::allocations();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    battle.scene->visit();
    glFinish();
  }
  gxbench::countAllocations(state, before);
}
BENCHMARK(BM_UnitDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: 30 sprites of the units' drawn size from the same page in one sprite batch node.
void BM_SpriteBatchReference(benchmark::State& state) {
  Battle battle;
  if (!battle.start(state)) return;
  gx::GxTexture2D* page = gx::GxTextureCache::sharedTextureCache()->addImage(battle.resources->page("units/bench/soldier").c_str());
  gx::GxScene* scene = gx::GxScene::create();
  gx::GxSpriteBatchNode* batch = gx::GxSpriteBatchNode::createWithTexture(page, kUnits);
  scene->addChild(batch);
  for (size_t i = 0; i < battle.units.size(); ++i) {
    auto* visual = static_cast<vorrak::SpineNodeComponent*>(battle.units[i]->getComponent("drawable"));
    const gx::GxRect box = visual->getVisual()->getSkeletonBoundingBox();
    gx::GxSprite* sprite = gx::GxSprite::createWithTexture(page);
    sprite->setScaleX(box.size.width / kPage);
    sprite->setScaleY(box.size.height / kPage);
    sprite->setPosition(battle.units[i]->getMapRepresentation()->getPosition());
    batch->addChild(sprite);
  }
  gx::GxDirector::sharedDirector()->replaceScene(scene);
  for (int i = 0; i < 3; ++i) gxbench::frame();
  if (!gxbench::expectDrawn(state, gxbench::drawCheckedFrame(), kUnits * 24L * 24, long{kWidth} * kHeight)) return;
  gxbench::timeFrames(state);
}
BENCHMARK(BM_SpriteBatchReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
