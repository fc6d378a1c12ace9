// The units' influence grids at a computer player's turn start: 30 units, 15 a side, on a 40 × 40
// map (an eighth of it forest that blocks the spread), each with its empathy and its two grids.
// One iteration is one message 7 for the computer side on the game bus: each of its 15 units
// fades both grids and spreads the present influence of all 30 units into them (the pruned
// breadth-first spread of the influence grid), and its empathy starts its turn. Reported beside
// it: the bytes the 60 grids take in a save.

#include <benchmark/benchmark.h>

#include <vector>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "battle/GameMessages.h"
#include "battle/NeutralPlayer.h"
#include "core/Blackboard.h"
#include "core/ChunkTypes.h"
#include "core/Context.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"
#include "units/EmpathyComponent.h"
#include "units/Unit.h"
#include "units/UnitInfluenceComponent.h"
#include "units/UnitServices.h"

namespace {

constexpr int kSize = 40;
constexpr int kUnitsPerSide = 15;

void BM_UnitInfluenceAtTurnStart(benchmark::State& state) {
  gx::GxDirector::sharedDirector();
  vorrak::UnitServices::install(nullptr);  // the units ask their players
  auto& stores = vorrak::levelStores();
  stores.tileTypes = std::vector<vorrak::TileTypeData>(2);
  stores.tileTypes[1].blocksSightMode0 = true;
  for (const char* faction : {"red", "blue"}) stores.factions[faction].id = faction;
  vorrak::LevelData level;
  level.width = kSize;
  level.height = kSize;
  level.tileWidth = 64;
  level.tileHeight = 20;
  level.tileGrid.assign(kSize * kSize, 0);
  vorrak::RandomGenerator random(46);
  for (int32_t& type : level.tileGrid) type = random.nextInt(8) == 0 ? 1 : 0;
  vorrak::HexMap* map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
  map->retain();
  gx::GxArray* players = gx::GxArray::create();
  vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyPlayerList, players);
  vorrak::NeutralPlayer* computer = vorrak::NeutralPlayer::create("red", "computer");
  vorrak::NeutralPlayer* other = vorrak::NeutralPlayer::create("blue", "other");
  players->addObject(computer);
  players->addObject(other);

  std::vector<vorrak::Unit*> units;
  std::vector<vorrak::UnitInfluenceComponent*> grids;
  for (int i = 0; i < 2 * kUnitsPerSide; ++i) {
    vorrak::Unit* unit = vorrak::Unit::create(false);
    unit->retain();
    const int id = vorrak::ActorObject::nextId();
    unit->setActorId(id);
    vorrak::Unit::registerUnit(unit, id);
    unit->setTilePosition(2 + random.nextInt(kSize - 4), 2 + random.nextInt(kSize - 4));
    unit->setPlayer(i < kUnitsPerSide ? static_cast<vorrak::Player*>(computer) : other, 0);
    unit->addComponent(vorrak::EmpathyComponent::create(unit));
    vorrak::UnitInfluenceComponent* influence =
        vorrak::UnitInfluenceComponent::create(unit, 0, vorrak::UnitInfluenceComponent::kName);
    unit->addComponent(influence);
    units.push_back(unit);
    grids.push_back(influence);
  }
  const vorrak::PlayerMessage turnStarted(vorrak::kMsgTurnStarted, -1, 0, computer);
  vorrak::GameEventDispatcher* bus = vorrak::GameEventDispatcher::getInstance();
  bus->dispatch(&turnStarted);  // the empathy remembers every unit in view

  for (auto _ : state) bus->dispatch(&turnStarted);

  vorrak::DataChunk* saved = vorrak::DataChunk::create(vorrak::kComponentStatesChunk, 0);
  for (vorrak::UnitInfluenceComponent* influence : grids) influence->writeChunks(saved);
  size_t bytes = 0;
  for (auto child = saved->childrenBegin(); child != saved->childrenEnd(); ++child) {
    bytes += (*child)->getPayload().size();
  }
  state.counters["grid_bytes"] = static_cast<double>(bytes);
  state.counters["front_at_centre"] = grids.front()->getFrontMap().get({kSize / 2, kSize / 2});

  for (vorrak::Unit* unit : units) {
    unit->teardown();
    unit->release();
  }
  vorrak::Unit::clearRegistry();
  vorrak::ActorObject::resetRegistry();
  vorrak::Utility::resetBlackboard();
  map->cleanup();
  map->release();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  vorrak::UnitServices::install(nullptr);
  stores.factions.clear();
  stores.tileTypes.clear();
}

}  // namespace

BENCHMARK(BM_UnitInfluenceAtTurnStart)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
