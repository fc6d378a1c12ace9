// The computer player's planning on one core. A 30 × 20 map (an eighth forest), 6 computer
// units against 6 others, every unit with 3 or 4 abilities (strike, bolt, nova, mend), their
// empathy seeded by a turn start and their influence grids refreshed. One iteration of
// BM_PlanOneUnit is one planning step of the first unit (sight, the five grids, the moves or the
// casts with their casting positions, priorities and sort); one of BM_PlanWholeTurn plans all
// six units one after the other, as the turn does without carrying anything out.
//
// Then the threat recompute on a 40 × 30 map with 6 hostile units: the pruned breadth-first
// spread of the influence grid against the recursive spread as first written down, each
// spreading every cell of the same threat values into a copy of the same grid; the two must
// leave equal cells.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "battle/GameMessages.h"
#include "battle/NeutralPlayer.h"
#include "battle/PlayerInfluenceComponent.h"
#include "battle/ai/PlannedActionAdministration.h"
#include "core/Blackboard.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/Effect.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/InfluenceMap.h"
#include "units/EmpathyComponent.h"
#include "units/Unit.h"
#include "units/UnitInfluenceComponent.h"
#include "units/UnitServices.h"

namespace {

constexpr int kUnitsPerSide = 6;

std::unique_ptr<vorrak::Effect> damage(const char* amount, int relation) {
  auto effect = std::make_unique<vorrak::DamageEffect>();
  effect->targetRelation = relation;
  effect->hitChance.setExpression("1");
  effect->amount.setExpression(amount);
  return effect;
}

/// The abilities and two unit definitions: a fighter (strike, bolt, nova) and a healer (those
/// and mend).
void setUpDefinitions() {
  auto& stores = vorrak::levelStores();
  stores.tileTypes = std::vector<vorrak::TileTypeData>(2);
  stores.tileTypes[1].wayCost = 2;
  stores.tileTypes[1].blocksSightMode0 = true;
  for (const char* faction : {"red", "blue"}) stores.factions[faction].id = faction;
  stores.abilities = std::vector<vorrak::AbilityData>(4);
  // id, targeting type, relation, range, radius
  const struct {
    const char* id;
    int targeting;
    int relation;
    const char* range;
    const char* radius;
  } rows[] = {{"strike", 1, 1, "1", "0"}, {"bolt", 1, 1, "4", "0"}, {"nova", 3, 1, "0", "2"}, {"mend", 1, 0, "3", "0"}};
  for (size_t i = 0; i < 4; ++i) {
    vorrak::AbilityData& ability = stores.abilities[i];
    ability.id = rows[i].id;
    ability.targetingType = rows[i].targeting;
    ability.targetRelation = rows[i].relation;
    ability.range.setExpression(rows[i].range);
    ability.radius.setExpression(rows[i].radius);
    ability.resourceCosts[1].setExpression("1");
  }
  stores.abilities[0].effects.push_back(damage("12", 1));
  stores.abilities[1].effects.push_back(damage("7", 1));
  stores.abilities[2].effects.push_back(damage("5", 1));
  auto heal = std::make_unique<vorrak::RegenerateEffect>();
  heal->targetRelation = 0;
  heal->hitChance.setExpression("1");
  stores.abilities[3].effects.push_back(std::move(heal));
  stores.units = std::vector<vorrak::UnitData>(2);
  for (size_t i = 0; i < 2; ++i) {
    vorrak::UnitData& definition = stores.units[i];
    definition.abilities = {&stores.abilities[0], &stores.abilities[1], &stores.abilities[2]};
    if (i == 1) definition.abilities.push_back(&stores.abilities[3]);
    definition.statFormulas[0].setExpression("100");
    definition.statFormulas[1].setExpression("3");
    definition.statFormulas[5].setExpression("3");
    definition.statFormulas[6].setExpression("7");
    definition.aiValueA = 1.0f;
    definition.aiValueB = 1;
    definition.aiValueC = 2.0f;
  }
}

vorrak::HexMap* makeMap(vorrak::LevelData& level, int width, int height, uint64_t seed) {
  level.width = width;
  level.height = height;
  level.tileWidth = 64;
  level.tileHeight = 20;
  level.tileGrid.assign(static_cast<size_t>(width * height), 0);
  vorrak::RandomGenerator random(seed);
  for (int32_t& type : level.tileGrid) type = random.nextInt(8) == 0 ? 1 : 0;
  vorrak::HexMap* map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
  map->retain();
  return map;
}

/// Two sides of six on a 30 × 20 map, the computer's units facing the others across the middle.
struct Battle {
  Battle() {
    gx::GxDirector::sharedDirector();
    vorrak::UnitServices::install(nullptr);  // the units ask their players
    setUpDefinitions();
    map = makeMap(level, 30, 20, 53);
    gx::GxArray* players = gx::GxArray::create();
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyPlayerList, players);
    computer = vorrak::NeutralPlayer::create("red", "computer");
    other = vorrak::NeutralPlayer::create("blue", "other");
    players->addObject(computer);
    players->addObject(other);
    for (int i = 0; i < 2 * kUnitsPerSide; ++i) {
      const bool computers = i < kUnitsPerSide;
      const int row = 3 + 3 * (i % kUnitsPerSide);
      addUnit(computers ? computer : other, computers ? 11 : 16, row, i % 2);
    }
    const vorrak::PlayerMessage turnStarted(vorrak::kMsgTurnStarted, -1, 0, computer);
    vorrak::GameEventDispatcher::getInstance()->dispatch(&turnStarted);
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  ~Battle() {
    vorrak::Utility::resetBlackboard();
    for (vorrak::Unit* unit : units) {
      map->vacateTiles(unit);
      unit->teardown();
      unit->release();
    }
    map->cleanup();
    map->release();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
    vorrak::Unit::clearRegistry();
    vorrak::ActorObject::resetRegistry();
    vorrak::UnitData::clearTable();
    vorrak::AbilityData::clearTable();
  }
  void addUnit(vorrak::Player* player, int x, int y, int definition) {
    // The tile and its neighbours are plain, so that every unit can walk.
    vorrak::Unit* unit = vorrak::Unit::create(false);
    unit->retain();
    const int id = vorrak::ActorObject::nextId();
    unit->setActorId(id);
    vorrak::Unit::registerUnit(unit, id);
    unit->setDataIndex(definition);
    unit->setTilePosition(x, y);
    map->getTile(x, y)->setTileType(0);
    map->occupyTiles(unit);
    unit->setPlayer(player, 0);
    for (const vorrak::AbilityData* ability : vorrak::levelStores().units[static_cast<size_t>(definition)].abilities) {
      unit->setAbilityLevel(ability, 1);
    }
    unit->recalculateStats();
    unit->resetResources(nullptr);
    unit->addComponent(vorrak::EmpathyComponent::create(unit));
    unit->addComponent(vorrak::UnitInfluenceComponent::create(unit, 0, vorrak::UnitInfluenceComponent::kName));
    units.push_back(unit);
    if (player == computer) planned.push_back(unit);
  }

  vorrak::LevelData level;
  vorrak::HexMap* map = nullptr;
  vorrak::NeutralPlayer* computer = nullptr;
  vorrak::NeutralPlayer* other = nullptr;
  std::vector<vorrak::Unit*> units;    ///< retained
  std::vector<vorrak::Unit*> planned;  ///< the computer's
};

void BM_PlanOneUnit(benchmark::State& state) {
  Battle battle;
  vorrak::PlannedActionAdministration administration(battle.planned, battle.map);
  size_t actions = 0;
  for (auto _ : state) {
    administration.computeNextActions();
    actions = administration.getPlannedActions().size();
  }
  state.counters["actions"] = static_cast<double>(actions);
}

void BM_PlanWholeTurn(benchmark::State& state) {
  Battle battle;
  size_t steps = 0;
  for (auto _ : state) {
    vorrak::PlannedActionAdministration administration(battle.planned, battle.map);
    steps = 0;
    while (!administration.getUnitsToPlan().empty()) {
      administration.computeNextActions();
      if (!administration.getPlannedActions().empty()) administration.removeFirstUnit();
      ++steps;
    }
  }
  state.counters["steps"] = static_cast<double>(steps);
}

// The spread as first written down: recursion without a visited set.
void spreadByRecursion(vorrak::InfluenceMap& grid, vorrak::HexMap* map, const vorrak::Coordinate& position,
                       float value) {
  if (!(std::fabs(grid.get(position)) < std::fabs(value))) return;
  grid.set(position, value);
  if (!(value * vorrak::InfluenceMap::kSpreadFactor > vorrak::InfluenceMap::kSpreadThreshold)) return;
  for (int direction = 0; direction < 6; ++direction) {
    vorrak::HexTile* next = map->getNeighbourTile(position.x, position.y, direction);
    if (!next || next->blocksSightInMode0()) continue;
    spreadByRecursion(grid, map, next->getTilePosition(), value * vorrak::InfluenceMap::kSpreadFactor);
  }
}

/// A 40 × 30 map, the threat values of 6 hostile units reaching 3 tiles (as the recompute grows
/// them, without line of sight), and last turn's grid faded once.
struct ThreatScene {
  ThreatScene() : previous(nullptr), values(nullptr) {
    gx::GxDirector::sharedDirector();
    setUpDefinitions();
    map = makeMap(level, 40, 30, 30);
    values = vorrak::InfluenceMap(map);
    previous = vorrak::InfluenceMap(map);
    for (int x = 0; x < 40; ++x) {
      for (int y = 0; y < 30; ++y) values.set({x, y}, 1.0f);
    }
    for (int i = 0; i < 6; ++i) {
      const vorrak::Coordinate unit{5 + 6 * i, 5 + 4 * (i % 4)};
      for (const vorrak::Coordinate& tile : vorrak::collectTilesInRange({unit}, 3)) {
        vorrak::HexTile* hex = map->getTile(tile);
        if (hex && !hex->blocksSightInMode0()) {
          values.set(tile, values.get(tile) * vorrak::PlayerInfluenceComponent::kGrowthFactor);
        }
      }
    }
    for (int x = 0; x < 40; ++x) {
      for (int y = 0; y < 30; ++y) previous.set({x, y}, 0.9f * values.get({39 - x, 29 - y}));
    }
  }
  ~ThreatScene() {
    map->cleanup();
    map->release();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  template <typename Spread>
  vorrak::InfluenceMap spreadAll(Spread spread) const {
    vorrak::InfluenceMap grid(map);
    grid.assign(previous);
    for (int x = 0; x < 40; ++x) {
      for (int y = 0; y < 30; ++y) spread(grid, vorrak::Coordinate{x, y}, values.get({x, y}));
    }
    return grid;
  }
  vorrak::InfluenceMap byFlood() const {
    return spreadAll([](vorrak::InfluenceMap& grid, const vorrak::Coordinate& at, float v) { grid.spread(at, v); });
  }
  vorrak::InfluenceMap byRecursion() const {
    return spreadAll([this](vorrak::InfluenceMap& grid, const vorrak::Coordinate& at, float v) {
      spreadByRecursion(grid, map, at, v);
    });
  }

  vorrak::LevelData level;
  vorrak::HexMap* map = nullptr;
  vorrak::InfluenceMap previous;
  vorrak::InfluenceMap values;
};

bool sameCells(const vorrak::InfluenceMap& a, const vorrak::InfluenceMap& b) {
  for (int x = 0; x < a.getWidth(); ++x) {
    for (int y = 0; y < a.getHeight(); ++y) {
      const float first = a.get({x, y});
      const float second = b.get({x, y});
      if (std::memcmp(&first, &second, sizeof first) != 0) return false;
    }
  }
  return true;
}

void BM_ThreatSpreadByFlood(benchmark::State& state) {
  ThreatScene scene;
  if (!sameCells(scene.byFlood(), scene.byRecursion())) state.SkipWithError("the two spreads leave different cells");
  for (auto _ : state) benchmark::DoNotOptimize(scene.byFlood());
}

void BM_ThreatSpreadByRecursion(benchmark::State& state) {
  ThreatScene scene;
  for (auto _ : state) benchmark::DoNotOptimize(scene.byRecursion());
}

}  // namespace

BENCHMARK(BM_PlanOneUnit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanWholeTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreatSpreadByFlood)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreatSpreadByRecursion)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
