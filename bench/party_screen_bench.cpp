// The party screen before a battle, headless at 1136 × 640 with the build's sheets: twelve roster
// characters on twelve cards, one of them wounded, so the roster reports new health values (265)
// every few seconds while the screen is open and every card builds its display unit again. In
// milliseconds per message; "allocs" counts heap allocations per message.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/LevelDatabase.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "nodes/GxScene.h"
#include "party/Group.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ItemSelection.h"
#include "units/Unit.h"
#include "worldmap/GroupLayer.h"

namespace {

constexpr int kPartyBenchCharacters = 12;
constexpr int64_t kPartyBenchClock = 1000000000000LL;

// The engine with the build's resources and a profile folder of its own; what the screen made
// goes with its context, the roster and the profile with the folder.
struct PartyEngine : gxbench::Engine {
  explicit PartyEngine(benchmark::State& state) : gxbench::Engine(state) {}
  ~PartyEngine() {
    vorrak::Group::purgeInstance();
    vorrak::PlayerProfile::purgeInstance();
    vorrak::Group::setClock(nullptr);
    vorrak::Unit::clearRegistry();
    vorrak::ResourceManager::purgeInstance();
    vorrak::SoundSystem::purgeInstance();
    vorrak::purgeNumberFont();
    gx::GxSpriteFrameCache::purgeSharedSpriteFrameCache();
    vorrak::levelStores().units.clear();
    vorrak::levelStores().abilities.clear();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
};

std::unique_ptr<PartyEngine> startEngine(benchmark::State& state) {
  gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
  gx::GxFileUtils::purgeFileUtils();
  auto engine = std::make_unique<PartyEngine>(state);
  if (!engine->ready()) return nullptr;
  engine->folder = std::filesystem::temp_directory_path() / ("vorrak_party_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(engine->folder);
  setenv("XDG_DATA_HOME", (engine->folder / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (engine->folder / "cache").c_str(), 1);
  gx::GxDirector::sharedDirector()->setContentScaleFactor(2);  // the sheets are drawn at twice their size
  for (const char* sheet : {"gfx/menu/menu", "gfx/menu/menu_universal",
                            "gfx/worldmap/worldmap_other_icons_graphics/worlmap_other_icons_graphics", "gfx/hud/hud"}) {
    if (!solvane::loadSpriteSheet(sheet, nullptr, false)) {
      state.SkipWithError("a sheet of the party screen is missing");
      return nullptr;
    }
  }
  return engine;
}

/// Twelve knights with one ability each, all unlocked; the roster clock held still.
void fillRoster() {
  vorrak::Group::setClock([] { return kPartyBenchClock; });
  vorrak::LevelStores& stores = vorrak::levelStores();
  stores.abilities = std::vector<vorrak::AbilityData>(1);
  stores.abilities[0].id = "strike";
  stores.abilities[0].iconFrame = "icon_sword_strike";
  stores.units = std::vector<vorrak::UnitData>(kPartyBenchCharacters);
  for (int i = 0; i < kPartyBenchCharacters; ++i) {
    vorrak::UnitData& unit = stores.units[static_cast<size_t>(i)];
    unit.id = "knight_" + std::to_string(i);
    unit.role = 1;
    unit.skeletonPath = "units/greymarch/knight/knight.json";
    unit.skins = {"standard"};
    unit.statFormulas[0] = vorrak::AbilityFormula("100");
    unit.statFormulas[1] = vorrak::AbilityFormula("2");
    unit.statFormulas[2] = vorrak::AbilityFormula("20");
    unit.abilities = {&stores.abilities[0]};
  }
  // A roster made before the definitions were there is empty: it is built again from them.
  vorrak::Group::purgeInstance();
  vorrak::PlayerProfile::getInstance()->setGameMode(2);
  for (vorrak::Character* character : vorrak::Group::getInstance()->getCharacters()) character->setUnlocked(true);
  vorrak::Group::getInstance()->getCharacters().front()->setMissingHealth(40);
}

void BM_PartyHealthUpdate(benchmark::State& state) {
  std::unique_ptr<PartyEngine> engine = startEngine(state);
  if (!engine) return;
  fillRoster();
  gx::GxScene* scene = gx::GxScene::create();
  vorrak::GroupLayer* layer = vorrak::GroupLayer::create(gx::GxDirector::sharedDirector()->getWinSize(),
                                                         [] { return gx::GxScene::create(); }, {});
  if (!layer || static_cast<int>(layer->getItemSelection()->getItems().size()) != kPartyBenchCharacters) {
    state.SkipWithError("the party screen or one of its cards is missing");
    return;
  }
  scene->addChild(layer);
  engine->run(scene);
  for (int i = 0; i < 60; ++i) gxbench::frame();  // the cards settled

  const vorrak::Message changed(vorrak::kMsgPartyHealingUpdated);
  vorrak::GameEventDispatcher* bus = vorrak::GameEventDispatcher::getInstance();
  const long before = gxbench::allocations();
  for (auto _ : state) bus->dispatch(&changed);
  gxbench::countAllocations(state, before);
}
BENCHMARK(BM_PartyHealthUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
