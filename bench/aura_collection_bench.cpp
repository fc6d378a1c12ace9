// Aura collection: every step of every unit (message 43) makes every unit ask which auras reach
// it. Thirty units of two sides, each carrying a buff with a radius-2 aura for its own side, stand
// on a 40 × 40 map. Measured: one message 43 after a one-tile step, a whole turn of 30 one-tile
// moves, and the steady collection when nothing moved, which must not allocate.

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "GxAllocationCount.h"
#include "GxDirector.h"
#include "abilities/AbilityCastingInfo.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "battle/GameMessages.h"
#include "battle/NeutralPlayer.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "units/Unit.h"
#include "units/UnitServices.h"

namespace {

constexpr int kSize = 40;
constexpr int kUnits = 30;

/// The owners' factions and unit lists, as the players would answer them.
class BattleServices : public vorrak::UnitServices {
 public:
  // A linear chain of fallbacks starts here: a player that was never entered gives null, which
  // getFactionId below turns into an empty id instead of dereferencing it.
  const vorrak::FactionData* getFactionData(vorrak::Player* player) override {
    const auto found = factions.find(player);
    return found == factions.end() ? nullptr : found->second;
  }
  std::string getFactionId(vorrak::Player* player) override {
    const vorrak::FactionData* faction = getFactionData(player);
    return faction ? faction->id : std::string();
  }
  // The result is a reference, so an unknown player gets a static empty list that outlives the
  // call; a local vector would dangle.
  const std::vector<vorrak::Unit*>& getUnits(vorrak::Player* player) override {
    static const std::vector<vorrak::Unit*> none;
    const auto found = units.find(player);
    return found == units.end() ? none : found->second;
  }

  // Keys are player addresses and values point into Battle::factions, so both must stay alive
  // while these services are installed.
  std::map<vorrak::Player*, const vorrak::FactionData*> factions;
  std::map<vorrak::Player*, std::vector<vorrak::Unit*>> units;
};

struct Battle {
  // The fixed seed gives the units the same starting tiles in every run, which keeps timings and
  // the aura count comparable.
  Battle() : random(4711) {
    gx::GxDirector::sharedDirector();
    vorrak::UnitServices::install(&services);
    vorrak::LevelStores& stores = vorrak::levelStores();
    stores.tileTypes.resize(1);
    stores.units = std::vector<vorrak::UnitData>(1);
    vorrak::UnitData& soldier = stores.units[0];
    soldier.id = "soldier";
    soldier.unitClass = 6;
    soldier.statFormulas[0] = vorrak::AbilityFormula("40");
    soldier.statFormulas[1] = vorrak::AbilityFormula("2");
    // Both vectors get their final size before the loop, because each buff stores the address of
    // an aura element; growing stores.auras later would leave those pointers dangling.
    stores.auras = std::vector<vorrak::AuraData>(2);
    stores.buffs = std::vector<vorrak::BuffData>(2);
    for (size_t side = 0; side < 2; ++side) {
      stores.auras[side].id = "banner_aura_of_the_side_" + std::to_string(side);
      stores.auras[side].radius = 2;
      stores.buffs[side].id = "banner_of_the_side_" + std::to_string(side);
      stores.buffs[side].auras.push_back(&stores.auras[side]);
    }
    level.width = kSize;
    level.height = kSize;
    level.tileWidth = 64;
    level.tileHeight = 20;
    // Every cell holds 0, the index of the single tile type created above.
    level.tileGrid.assign(kSize * kSize, 0);
    map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, vorrak::Utility::getBlackboard(), true, nullptr);
    map->retain();

    gx::GxArray* players = gx::GxArray::create();
    for (size_t side = 0; side < 2; ++side) {
      factions[side].id = side == 0 ? "north" : "south";
      vorrak::Player* player = vorrak::NeutralPlayer::create(factions[side].id, factions[side].id);
      player->retain();
      owners.push_back(player);
      services.factions[player] = &factions[side];
      players->addObject(player);
    }
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyPlayerList, players);
    // Owners alternate by parity: units 0, 2, 4 belong to north and 1, 3, 5 to south, fifteen
    // each.
    for (int i = 0; i < kUnits; ++i) {
      vorrak::Player* owner = owners[static_cast<size_t>(i % 2)];
      vorrak::Unit* unit = vorrak::Unit::create(false);
      unit->retain();
      unit->setDataIndex(0);
      unit->recalculateStats();
      unit->resetResources(unit);
      unit->setActorId(vorrak::Unit::nextUnitId());
      vorrak::Unit::registerUnit(unit, unit->getActorId());
      unit->setPlayer(owner, 0);
      services.units[owner].push_back(unit);
      // Gathered where the fighting is, a 14 × 14 part of the map.
      unit->setTilePosition(12 + 2 * random.nextInt(7), 12 + random.nextInt(14));
      unit->registerForMessages();
      units.push_back(unit);
      // The first step goes east. Starting columns are the even ones from 12 to 24, so a unit
      // reaches column 25 at most and stays well inside the 40 columns.
      east.push_back(true);
    }
    // Buffs are added only once all units are registered and placed, and auras are refreshed in a
    // further pass, so the first explicit collection already finds every banner. The index i % 2
    // matches the owner chosen above, giving each unit its own side's buff.
    for (size_t i = 0; i < units.size(); ++i) {
      units[i]->addBuff(units[i], vorrak::AbilityCastingInfo(nullptr, vorrak::AbilityProgress()),
                        &stores.buffs[i % 2]);
    }
    for (vorrak::Unit* unit : units) unit->refreshAuras();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  // Units are torn down while their players, the map and the services still exist. The services
  // are uninstalled here because they are a member and die with this object.
  ~Battle() {
    for (vorrak::Unit* unit : units) {
      unit->teardown();
      unit->release();
    }
    for (vorrak::Player* player : owners) player->release();
    vorrak::Utility::resetBlackboard();
    map->cleanup();
    map->release();
    vorrak::Unit::clearRegistry();
    vorrak::UnitServices::install(nullptr);
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }

  /// The unit steps one tile east or west, turning each time, and tells every unit.
  void step(size_t index) {
    vorrak::Unit* unit = units[index];
    const vorrak::Coordinate at = unit->getTilePosition();
    unit->setTilePosition(at.x + (east[index] ? 1 : -1), at.y);
    // Flipping the flag makes the next step undo this one: a unit at column 14 goes to 15, then
    // back to 14, so the crowd never drifts however many iterations run.
    east[index] = !east[index];
    const vorrak::UnitBoolMessage moved(vorrak::kMsgMovedOneTile, 0, 0, unit, false);
    vorrak::GameEventDispatcher::getInstance()->dispatch(&moved);
  }

  BattleServices services;
  vorrak::RandomGenerator random;
  vorrak::LevelData level;
  vorrak::HexMap* map = nullptr;
  vorrak::FactionData factions[2];
  std::vector<vorrak::Player*> owners;
  std::vector<vorrak::Unit*> units;
  std::vector<bool> east;
};

// Sums the entries held by each unit, so one aura definition counts once for every unit that lists
// it.
size_t countAuras(const Battle& battle) {
  size_t count = 0;
  for (vorrak::Unit* unit : battle.units) count += unit->getAuras().size();
  return count;
}

void BM_OneStepMessage43(benchmark::State& state) {
  Battle battle;
  size_t next = 0;
  // Read after the battle is built, so allocations of the setup stay out of the count.
  const long before = gxbench::heapCalls();
  for (auto _ : state) {
    battle.step(next);
    // Units take turns: after 30 iterations each has stepped once, and after 60 all are back on
    // their starting tiles.
    next = (next + 1) % battle.units.size();
  }
  // A step that changes which auras reach a unit refreshes its effects, which allocates.
  gxbench::countPerIteration(state, "allocs_per_message", gxbench::heapCalls() - before);
  state.counters["auras"] = static_cast<double>(countAuras(battle));
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
}
BENCHMARK(BM_OneStepMessage43)->Unit(benchmark::kMicrosecond);

void BM_TurnOfThirtyMoves(benchmark::State& state) {
  Battle battle;
  for (auto _ : state) {
    // One iteration sends 30 messages; with all 30 units collecting on each, that is 900
    // collections. Iterations alternate between everyone going east and everyone returning.
    for (size_t i = 0; i < battle.units.size(); ++i) battle.step(i);
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
}
BENCHMARK(BM_TurnOfThirtyMoves)->Unit(benchmark::kMicrosecond);

void BM_SteadyCollection(benchmark::State& state) {
  Battle battle;
  const long before = gxbench::heapCalls();
  for (auto _ : state) {
    // Nothing moves between passes and the constructor has already refreshed the auras, so each
    // pass collects from an unchanged layout.
    for (vorrak::Unit* unit : battle.units) unit->refreshAuras();
  }
  // The unit count is passed along because one iteration makes 30 collections, one per unit.
  gxbench::countPerIteration(state, "allocs_per_collection", gxbench::heapCalls() - before,
                             static_cast<double>(battle.units.size()));
  state.counters["auras"] = static_cast<double>(countAuras(battle));
}
BENCHMARK(BM_SteadyCollection)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
