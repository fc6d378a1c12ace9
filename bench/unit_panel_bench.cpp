// The unit panel's parts on the game's bus, headless at 960 × 640 with the build's menu sheet:
// the ability bar with its three buttons and the resource globe of a unit bar, hearing a unit
// selected (17, two knights in turn: every part takes the new unit and the buttons their new
// icons) and the end of an ability's casting (114: each button closes its tooltip, the matching
// one ends the cost preview), in microseconds per message; and the money box counting its gold
// up, in microseconds per frame, its update alone (actions and label) and the whole frame drawn.
// "allocs" counts heap allocations per message or per frame.
#include <memory>
#include <string>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchMap.h"
#include "GxBenchSupport.h"
#include "GxDirector.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/InventoryManager.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/ResourceManager.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "hud/AbilitySelection.h"
#include "hud/MoneyBox.h"
#include "hud/ResourceGlobe.h"
#include "hud/UnitBar.h"
#include "hud/UnitPortrait.h"
#include "map/HexMap.h"
#include "nodes/GxScene.h"
#include "scheduling/GxScheduler.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sound/SoundSystem.h"
#include "units/Unit.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kCountUpFrames = 300;  // within the 6 s of one count-up

// The engine with the build's resources; the resource manager's programs go with its context.
struct PanelEngine : gxbench::Engine {
  using gxbench::Engine::Engine;
  ~PanelEngine() {
    vorrak::ResourceManager::purgeInstance();
    vorrak::SoundSystem::purgeInstance();  // the count-up's sound played through it
  }
};

std::unique_ptr<PanelEngine> startEngine(benchmark::State& state) {
  gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
  gx::GxFileUtils::purgeFileUtils();
  vorrak::getTextTable()["T_GAME_TEXT_NRSEPERATOR"] = ",";  // as the game's texts give it
  auto engine = std::make_unique<PanelEngine>(state);
  if (!engine->ready()) return nullptr;
  gx::GxDirector::sharedDirector()->setContentScaleFactor(2);  // the sheet is drawn at twice its size
  if (!solvane::loadSpriteSheet("gfx/menu/menu_universal_2", nullptr, false)) {
    state.SkipWithError("the menu sheet is missing");
    return nullptr;
  }
  return engine;
}

/// A unit bar of the active human player and two knights of it with three abilities each.
struct Panel {
  std::unique_ptr<PanelEngine> engine;
  vorrak::LevelData level;
  vorrak::HexMap* map = nullptr;
  vorrak::Player* player = nullptr;
  vorrak::UnitBar* bar = nullptr;
  std::vector<vorrak::Unit*> knights;

  bool start(benchmark::State& state) {
    engine = startEngine(state);
    if (!engine) return false;
    vorrak::LevelStores& stores = vorrak::levelStores();
    stores.abilities = std::vector<vorrak::AbilityData>(3);
    const char* ids[] = {"frost", "strike", "mend"};
    const char* icons[] = {"icon_frost_bolt", "icon_sword_strike", "icon_mend_wounds"};
    for (size_t i = 0; i < 3; ++i) {
      stores.abilities[i].id = ids[i];
      stores.abilities[i].iconFrame = icons[i];
      stores.abilities[i].resourceCosts[1] = vorrak::AbilityFormula("1");
      stores.abilities[i].resourceCosts[2] = vorrak::AbilityFormula(std::to_string(2 + i));
    }
    stores.units = std::vector<vorrak::UnitData>(1);
    vorrak::UnitData& knight = stores.units[0];
    knight.unitClass = 6;
    knight.usesMana = true;
    knight.abilities = {&stores.abilities[0], &stores.abilities[1], &stores.abilities[2]};
    for (const auto& stat : {std::make_pair(0, "40"), std::make_pair(1, "2"), std::make_pair(2, "10")}) {
      knight.statFormulas[stat.first] = vorrak::AbilityFormula(stat.second);
    }
    map = gxbench::makeBenchMap(level, 8);
    player = new gxbench::BenchPlayer();
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyActivePlayer, player);
    for (int i = 0; i < 2; ++i) {
      vorrak::Unit* unit = vorrak::Unit::create(false);
      unit->retain();
      unit->setDataIndex(0);
      unit->recalculateStats();
      unit->resetResources(unit);
      unit->setPlayer(player, 0);
      std::vector<vorrak::AbilityProgress> progress;
      for (const char* id : ids) {
        progress.emplace_back(id);
        progress.back().setLevel(1);
      }
      unit->setAbilityProgressList(progress);
      knights.push_back(unit);
    }
    gx::GxScene* scene = gx::GxScene::create();
    bar = vorrak::UnitBar::create(player);
    bar->setPosition(gx::GxPoint(20, 10));
    scene->addChild(bar);
    // Only the ability bar, its buttons and the globe: the portrait hears the selection elsewhere.
    vorrak::GameEventDispatcher::getInstance()->removeReceiver(bar->getPortrait());
    engine->run(scene);
    select(knights[0]);
    for (int i = 0; i < 30; ++i) gxbench::frame();  // icons faded in
    const bool built = dynamic_cast<vorrak::AbilitySelection*>(bar->getAbilityBar()) &&
                       dynamic_cast<vorrak::ResourceGlobe*>(bar->getResourceGlobe());
    if (!built) state.SkipWithError("the bar or the globe is missing");
    return built;
  }
  void select(vorrak::Unit* unit) {
    const vorrak::UnitMessage selected(vorrak::kMsgUnitSelected, unit);
    vorrak::GameEventDispatcher::getInstance()->dispatch(&selected);
  }

  ~Panel() {
    for (vorrak::Unit* unit : knights) {
      unit->teardown();
      unit->release();
    }
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyActivePlayer, nullptr);
    engine.reset();
    if (player) player->release();
    if (map) {
      map->cleanup();
      map->release();
    }
    vorrak::Unit::clearRegistry();
    vorrak::levelStores().units.clear();
    vorrak::levelStores().abilities.clear();
  }
};

void BM_PanelUnitSelected(benchmark::State& state) {
  Panel panel;
  if (!panel.start(state)) return;
  size_t next = 1;
  const long before = gxbench::allocations();
  for (auto _ : state) {
    panel.select(panel.knights[next]);
    next = 1 - next;
  }
  gxbench::countAllocations(state, before);
}
BENCHMARK(BM_PanelUnitSelected)->Unit(benchmark::kMicrosecond);

void BM_PanelCastingEnded(benchmark::State& state) {
  Panel panel;
  if (!panel.start(state)) return;
  const vorrak::AbilityMessage ended(vorrak::kMsgAbilityTargetingEnded, &vorrak::levelStores().abilities[0],
                                     panel.knights[0]);
  vorrak::GameEventDispatcher* bus = vorrak::GameEventDispatcher::getInstance();
  const long before = gxbench::allocations();
  for (auto _ : state) bus->dispatch(&ended);
  gxbench::countAllocations(state, before);
}
BENCHMARK(BM_PanelCastingEnded)->Unit(benchmark::kMicrosecond);

/// A wide money box of 1,500 gold counting up to 9,999,999, started before the timed frames.
struct CountingBox {
  std::unique_ptr<PanelEngine> engine;
  std::shared_ptr<vorrak::InventoryManager> inventory = std::make_shared<vorrak::InventoryManager>(nullptr, nullptr);
  vorrak::MoneyBox* box = nullptr;

  bool start(benchmark::State& state) {
    engine = startEngine(state);
    if (!engine) return false;
    inventory->setCount(vorrak::kItemGold, 1500);
    box = vorrak::MoneyBox::create(inventory, vorrak::MoneyBox::kWithEarnPart);
    box->setPosition(gx::GxPoint(100, 200));
    gx::GxScene* scene = gx::GxScene::create();
    scene->addChild(box);
    engine->run(scene);
    for (int i = 0; i < 3; ++i) gxbench::frame();
    box->setGold(9999999);
    gxbench::frame();
    return true;
  }
  ~CountingBox() { vorrak::MoneyBox::resetAdRequestTime(); }
};

void BM_MoneyCountUpUpdate(benchmark::State& state) {
  CountingBox counting;
  if (!counting.start(state)) return;
  gx::GxScheduler* scheduler = gx::GxDirector::sharedDirector()->getScheduler();
  const long before = gxbench::allocations();
  for (auto _ : state) scheduler->update(kFrame);
  gxbench::countAllocations(state, before);
  state.counters["gold"] = counting.box->getDisplayedGold();
}
BENCHMARK(BM_MoneyCountUpUpdate)->Unit(benchmark::kMicrosecond)->Iterations(kCountUpFrames);

void BM_MoneyCountUpFrame(benchmark::State& state) {
  CountingBox counting;
  if (!counting.start(state)) return;
  gxbench::timeFrames(state);
}
BENCHMARK(BM_MoneyCountUpFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(kCountUpFrames);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
