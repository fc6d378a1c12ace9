// The battle HUD at 960 × 640 (design 480 × 320): 30 units on a map, each with its per-unit HUD
// (socket, health and mana bars, action-point pips) following the "ATTACH_HUD" bone of its
// skeleton, and 10 tooltips on screen. Milliseconds per frame with the draw calls of one frame;
// the fan-out of a turn's messages (7, 17, 72, 125, 126) to the 30 HUDs, the hint line and the
// end-turn button in microseconds per message; and the bone's transform found by name each time
// against the cached index. "allocs" counts heap allocations per frame or per message once the
// screen has settled. The battle frame once more with the whole HUD layer over it (corner
// buttons, unit bar, money box, tooltip layer) and an ability page open, against the frame without
// the layer.
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchMap.h"
#include "GxBenchSkeleton.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "abilities/AbilityMessages.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/StringHelpers.h"
#include "data/AbilityData.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "hud/HUDComponent.h"
#include "hud/HudLayer.h"
#include "hud/SubtitleNode.h"
#include "hud/TooltipNode.h"
#include "map/HexMap.h"
#include "nodes/GxScene.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "textures/GxTextureCache.h"
#include "ui/DailyRewards.h"
#include "ui/EndTurnButton.h"
#include "units/AnimatedSpineNode.h"
#include "units/ResourceMessage.h"
#include "units/SpineNodeComponent.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace {

// The units stand in a grid of six columns, so 30 fill five rows: x runs from 40 to 415 and y from
// 30 to 250, inside the 480 × 320 design area. A seventh row would start at y = 360, off the
// screen, so more than 36 units need a new layout.
constexpr int kUnits = 30;
// Tooltip i points at unit i, so this must not exceed kUnits.
constexpr int kTooltips = 10;
constexpr int kPage = gxbench::kSkeletonPage;
// The Resources constructor writes the skeleton under "gfx/" plus this path, spelled out there a
// second time; change both together.
constexpr char kSoldier[] = "units/bench/soldier.json";

/// The soldier skeleton, with its last bone named "ATTACH_HUD", in a temporary resource folder
/// that also holds the game's HUD sheet and shaders (copied from the build's resources).
class Resources {
 public:
  // Runs as a member initializer of Battle, so the files and the new resource root are in place
  // before start() creates the engine.
  Resources() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hud-bench-XXXXXX").string();
    // mkdtemp overwrites the X's in place, hence the writable data(). If it fails, m_root stays
    // empty and m_ok false, so start() stops and the destructor has no folder to remove.
    if (!mkdtemp(pattern.data())) return;
    m_root = pattern + "/";
    std::error_code error;
    std::filesystem::copy(std::string(VORRAK_RESOURCE_DIR) + "/gfx/hud", m_root + "gfx/hud",
                          std::filesystem::copy_options::recursive, error);
    std::filesystem::copy(std::string(VORRAK_RESOURCE_DIR) + "/gfx/menu", m_root + "gfx/menu",
                          std::filesystem::copy_options::recursive, error);
    std::filesystem::copy(std::string(VORRAK_RESOURCE_DIR) + "/shaders", m_root + "shaders",
                          std::filesystem::copy_options::recursive, error);
    std::string json = gxbench::skeletonJson(20, 15, {{"stand_idle", 1.0f}}, true);
    // The quotes are part of the search text, so the name is replaced only where it is a complete
    // JSON string, and references to the bone change along with its definition.
    vorrak::replaceAll(json, "\"ATTACH_HEAD\"", "\"ATTACH_HUD\"");
    const std::filesystem::path base = m_root + "gfx/units/bench/soldier";
    std::filesystem::create_directories(base.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(base.string() + ".json") << json;
    std::ofstream(base.string() + ".atlas") << gxbench::skeletonAtlasText("soldier.png");
    const std::vector<unsigned char> pixels = gxbench::skeletonPagePixels();
    // The braces zero the struct, as libpng's simplified API expects of the fields not set here.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPage;
    image.height = kPage;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng derive it from the width, so the pixel buffer must hold kPage
    // × kPage × 4 bytes of tightly packed RGBA.
    m_ok = !error && png_image_write_to_file(&image, (base.string() + ".png").c_str(), 0, pixels.data(), 0, nullptr);
    gx::GxFileUtilsLinux::setResourceRootOverride(m_root);
    gx::GxFileUtils::purgeFileUtils();
  }
  ~Resources() {
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
    std::error_code ignored;
    // The overload with an error code is used because an exception must not leave a destructor.
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  }
  bool ok() const { return m_ok; }

 private:
  std::string m_root;
  bool m_ok = false;
};

// Owns one reference to each unit and HUD, and also releases the player and the map at the end.
// The scene, hint line, button and HUD layer are plain pointers that it never releases itself.
struct Battle {
  // Declared first and so destroyed last: the temporary folder outlasts the engine and everything
  // loaded from it.
  std::unique_ptr<Resources> resources = std::make_unique<Resources>();
  std::unique_ptr<gxbench::Engine> engine;
  vorrak::LevelData level;
  vorrak::HexMap* map = nullptr;
  gx::GxScene* scene = nullptr;
  vorrak::Player* player = nullptr;
  std::vector<vorrak::Unit*> units;
  std::vector<vorrak::HUDComponent*> huds;
  vorrak::SubtitleNode* hints = nullptr;
  vorrak::EndTurnButton* endTurn = nullptr;
  vorrak::HudLayer* hudLayer = nullptr;

  // Returns false once set-up has failed, and the benchmark must then return without entering its
  // loop. The null checks in the destructor allow for a battle that is only partly built.
  bool start(benchmark::State& state, bool withHudLayer = false) {
    engine = std::make_unique<gxbench::Engine>(state);
    if (!engine->ready()) return false;
    if (!resources->ok()) {
      gxbench::fail(state, "cannot write the bench resources");
      return false;
    }
    solvane::loadSpriteSheet("gfx/hud/hud", nullptr, false);
    // The store holds a single entry, the index 0 that every unit gets through setDataIndex.
    vorrak::levelStores().units = std::vector<vorrak::UnitData>(1);
    vorrak::UnitData& soldier = vorrak::levelStores().units[0];
    soldier.skeletonPath = kSoldier;
    soldier.unitClass = 6;
    map = gxbench::makeBenchMap(level, 12);
    scene = gx::GxScene::create();
    scene->addChild(map);
    player = new gxbench::BenchPlayer();
    for (int i = 0; i < kUnits; ++i) {
      vorrak::Unit* unit = vorrak::Unit::create(false);
      // Balanced by the release in the destructor; the raw pointers in the vectors rely on this
      // reference.
      unit->retain();
      unit->setDataIndex(0);
      unit->setPlayer(player, 0);
      // The bone benchmarks look this component up again by the name "drawable" and cast it
      // unchecked, so name and type must stay in step with them.
      auto* visual = vorrak::SpineNodeComponent::create(unit, 0, "drawable", kSoldier, "default");
      if (!visual) {
        gxbench::fail(state, "no skeleton component");
        return false;
      }
      unit->addComponent(visual);
      vorrak::UnitMapRepresentation* representation = unit->getMapRepresentation();
      representation->setVisualComponent(visual);
      // The division i / 6 is done in integers and gives the row. Unit 13 is in column 1 of row 2,
      // at (115, 140).
      representation->setPosition(gx::GxPoint(40 + (i % 6) * 75.0f, 30 + (i / 6) * 55.0f));
      scene->addChild(representation);
      vorrak::HUDComponent* hud = vorrak::HUDComponent::create();
      hud->retain();
      // The HUD is attached last, when the unit already has its player, skeleton and position.
      hud->init(unit, 50, "hud");
      huds.push_back(hud);
      units.push_back(unit);
    }
    for (int i = 0; i < kTooltips; ++i) {
      vorrak::TooltipNode* tooltip = vorrak::TooltipNode::create(0);
      tooltip->setText("T_GAME_TOOLTIP_PORTRAIT");
      tooltip->setState(vorrak::TooltipNode::kUnfolded);
      tooltip->setTarget(units[static_cast<size_t>(i)]->getMapRepresentation());
      scene->addChild(tooltip, 10);
      tooltip->show();
    }
    hints = vorrak::SubtitleNode::create();
    scene->addChild(hints, 20);
    endTurn = vorrak::EndTurnButton::create();
    scene->addChild(endTurn, 20);
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyActivePlayer, player);
    if (withHudLayer && !addHudLayer(state)) return false;
    engine->run(scene);
    if (hudLayer) {
      // Done after run(), with the scene already running. The long press goes through the
      // dispatcher, as messages in the fan-out benchmark do, and abilities[0] exists because
      // addHudLayer filled the store.
      hudLayer->setCurrentUnit(units[0]);
      const vorrak::AbilityMessage pressed(vorrak::kMsgAbilityLongPressed, &vorrak::levelStores().abilities[0],
                                           units[0]);
      vorrak::GameEventDispatcher::getInstance()->dispatch(&pressed);
      // Without this check the case with the layer could time a frame that has no page open.
      if (!hudLayer->getAbilityPage()) {
        gxbench::fail(state, "no ability page");
        return false;
      }
    }
    for (int i = 0; i < 90; ++i) gxbench::frame();  // tooltips, bars and the page settled
    // The first figure is 24 × 24 pixels for each of the 30 units, 17,280 in all; the second is
    // the pixel count of the full screen.
    return gxbench::expectDrawn(state, gxbench::drawCheckedFrame(), kUnits * 24L * 24,
                                long{gxbench::kWidth} * gxbench::kHeight);
  }

  /// The HUD layer of the player, with its daily reward claimed so that no popup comes up.
  bool addHudLayer(benchmark::State& state) {
    solvane::loadSpriteSheet("gfx/menu/menu_universal_2", nullptr, false);
    vorrak::levelStores().abilities = std::vector<vorrak::AbilityData>(1);
    vorrak::levelStores().abilities[0].id = "frost";
    // Must come before the layer is created, so that it finds today's reward already taken.
    vorrak::PlayerProfile::getInstance()->setDailyReward(vorrak::DailyRewards::getInstance()->getCurrentDay(), 1);
    hudLayer = vorrak::HudLayer::create(nullptr, player);
    if (!hudLayer) {
      gxbench::fail(state, "no HUD layer");
      return false;
    }
    scene->addChild(hudLayer, 30);
    return true;
  }

  // Takes the battle apart from the users down to what they use: the layer's states, then the
  // HUDs, then the units they were initialised with. The shared stores and singletons are emptied
  // at the end because each benchmark run builds a new Battle in the same process.
  ~Battle() {
    if (hudLayer) hudLayer->popAllStates();
    for (vorrak::HUDComponent* hud : huds) {
      hud->disable();
      hud->release();
    }
    for (vorrak::Unit* unit : units) {
      unit->teardown();
      unit->release();
    }
    // Clears the shared pointer before the player is released, so the blackboard is not left with
    // a dangling one.
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyActivePlayer, nullptr);
    engine.reset();
    if (player) player->release();
    if (map) {
      map->cleanup();
      map->release();
    }
    vorrak::Unit::clearRegistry();
    vorrak::NotificationManager::purgeInstance();
    vorrak::DailyRewards::purgeInstance();
    vorrak::ResourceManager::purgeInstance();
    gx::GxTextureCache::purgeSharedTextureCache();
    vorrak::levelStores().units.clear();
    vorrak::levelStores().abilities.clear();
  }
};

void BM_HudFrame(benchmark::State& state) {
  Battle battle;
  if (!battle.start(state)) return;
  gxbench::timeFrames(state);
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Argument 0: the battle frame alone; 1: with the HUD layer and an open ability page.
void BM_BattleFrameWithHudLayer(benchmark::State& state) {
  Battle battle;
  // Case 0 repeats the set-up of BM_HudFrame, which puts the reference beside the case with the
  // layer in the same table.
  if (!battle.start(state, state.range(0) != 0)) return;
  gxbench::timeFrames(state);
}
BENCHMARK(BM_BattleFrameWithHudLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One round of a turn's messages: a turn begins, a unit is selected, an action point is spent,
/// a cast starts and ends.
void BM_HudMessageFanOut(benchmark::State& state) {
  Battle battle;
  if (!battle.start(state)) return;
  vorrak::Unit* actor = battle.units[0];
  vorrak::GameEventDispatcher* bus = vorrak::GameEventDispatcher::getInstance();
  // The messages are built once, outside the loop, so only their dispatch is timed. No frame runs
  // between them.
  const vorrak::PlayerMessage turn(vorrak::kMsgTurnStarted, 0, 0, battle.player);
  const vorrak::UnitMessage selected(vorrak::kMsgUnitSelected, actor);
  const vorrak::ResourceMessage spent(vorrak::kMsgResourceChanged, actor, 1, 2, 1);
  const vorrak::AbilityTargetMessage started(vorrak::kMsgAbilityStarted, actor, nullptr);
  const vorrak::AbilityTargetMessage ended(vorrak::kMsgAbilityEnded, actor, nullptr);
  const vorrak::Message* round[] = {&turn, &selected, &spent, &started, &ended};
  // Read after start(), which keeps the allocations of the set-up out of the count.
  const long before = gxbench::allocations();
  for (auto _ : state) {
    for (const vorrak::Message* message : round) bus->dispatch(message);
  }
  // The 5 is the length of round and must change with it. The time column covers a whole round,
  // while items per second count messages: a round of 10 µs gives 500,000 items per second, or 2
  // µs per message.
  state.SetItemsProcessed(state.iterations() * 5);
  // Both sides are converted to double so that rare allocations still show: 3 in 1,000 rounds give
  // 0.0006 per message.
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(gxbench::allocations() - before) /
                                                static_cast<double>(state.iterations() * 5));
}
BENCHMARK(BM_HudMessageFanOut)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AttachBoneByName(benchmark::State& state) {
  Battle battle;
  if (!battle.start(state)) return;
  auto* visual = static_cast<vorrak::SpineNodeComponent*>(battle.units[0]->getComponent("drawable"));
  spine::GxSpineSkeletonNode* skeleton = visual->getVisual()->getSkeletonNode();
  // DoNotOptimize keeps the compiler from dropping a call whose result is otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(skeleton->getBoneTransform("ATTACH_HUD"));
}
BENCHMARK(BM_AttachBoneByName)->Unit(benchmark::kNanosecond);

void BM_AttachBoneByIndex(benchmark::State& state) {
  Battle battle;
  if (!battle.start(state)) return;
  auto* visual = static_cast<vorrak::SpineNodeComponent*>(battle.units[0]->getComponent("drawable"));
  spine::GxSpineSkeletonNode* skeleton = visual->getVisual()->getSkeletonNode();
  // Looked up once before the loop, so the timing leaves the name search out; the difference from
  // BM_AttachBoneByName is its cost.
  const int index = skeleton->findBoneIndex("ATTACH_HUD");
  if (index < 0) {
    gxbench::fail(state, "the bench skeleton has no ATTACH_HUD bone");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(skeleton->getBoneTransformAt(index));
}
BENCHMARK(BM_AttachBoneByIndex)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
