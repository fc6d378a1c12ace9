// A battle save and its restore: 30 units (15 a side, each with its empathy and its two
// influence grids filled by a turn start) on a 40 × 40 map. BM_BattleSave builds the battle's
// tree and writes it to a file as the scene's autosave does (the profile's own save, which
// follows it, is not measured); BM_BattleRestore reads that file back, checks it and restores
// map and units through the battle save (players stay, as the bench has no scene to rebuild).
// Reported beside them: the file's size in bytes. BM_SceneSave and BM_SceneRestore do the same
// through the battle scene, as the game does it: the scene's whole save, and a new scene
// restored from the file (its map, HUD stand-in, players, handlers and units built again).
// BM_BattleSaveAgainstAtomicWrite sets the battle's save beside a plain atomic write of its
// bytes.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "GxBenchMap.h"
#include "GxBenchSupport.h"
#include "base/GxArray.h"
#include "base/GxAutoreleasePool.h"
#include "battle/BattleSave.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "battle/NeutralPlayer.h"
#include "battle/Utility.h"
#include "core/ActorObject.h"
#include "core/Blackboard.h"
#include "core/FileHelpers.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "files/GxAtomicFile.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "layers/GxLayer.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"
#include "units/UnitServices.h"

namespace {

constexpr int kSize = 40;
constexpr int kUnitsPerSide = 15;

/// The battle the bench saves and restores: one map, two players, the factory's units.
class BenchBattle : public vorrak::IBattleSaveHost {
 public:
  BenchBattle() {
    auto& stores = vorrak::levelStores();
    for (const char* faction : {"red", "blue"}) stores.factions[faction].id = faction;
    stores.units = std::vector<vorrak::UnitData>(1);
    stores.units[0].id = "soldier";
    m_level = std::make_shared<vorrak::LevelData>();
    m_map = gxbench::makeBenchMap(*m_level, kSize);
    m_level->levelId = "bench";
    stores.levels.push_back(m_level);
    gx::GxArray* players = gx::GxArray::create();
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyPlayerList, players);
    for (const char* faction : {"red", "blue"}) {
      vorrak::NeutralPlayer* player = vorrak::NeutralPlayer::create(faction, faction);
      players->addObject(player);
      m_players.push_back(player);
    }
    vorrak::RandomGenerator random(51);
    for (int i = 0; i < 2 * kUnitsPerSide; ++i) {
      vorrak::UnitFactory::getInstance()->spawnUnit(vorrak::ActorObject::nextId(), 0, "u" + std::to_string(i),
                                                    i < kUnitsPerSide ? "red" : "blue",
                                                    2 + random.nextInt(kSize - 4), 2 + random.nextInt(kSize - 4),
                                                    -1, "", 1);
    }
    for (vorrak::Player* player : m_players) {
      const vorrak::PlayerMessage turnStarted(vorrak::kMsgTurnStarted, -1, 0, player);
      vorrak::GameEventDispatcher::getInstance()->dispatch(&turnStarted);
    }
    m_record.levelId = "bench";
  }
  ~BenchBattle() override {
    dropUnits();
    vorrak::Unit::clearRegistry();
    vorrak::ActorObject::resetRegistry();
    vorrak::Utility::resetBlackboard();
    // The players and their units go now, while their map and level still exist; left in the
    // pool they would hear the next battle's messages.
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
    m_map->cleanup();
    m_map->release();
    vorrak::levelStores().levels.clear();
    vorrak::levelStores().units.clear();
    vorrak::levelStores().factions.clear();
  }

  void describe(vorrak::BattleSaveRecord& record) override { record = m_record; }
  std::vector<vorrak::DataChunk*> savePlayers() override {
    std::vector<vorrak::DataChunk*> chunks;
    for (vorrak::Player* player : m_players) chunks.push_back(player->save());
    return chunks;
  }
  vorrak::DataChunk* savePart(uint16_t type) override {
    return type == vorrak::kHexMapChunk ? m_map->save() : nullptr;
  }
  bool beginRestore(const vorrak::BattleSaveRecord&) override {
    dropUnits();
    return true;
  }
  void restorePlayer(vorrak::DataChunk*) override {}
  void restorePart(uint16_t type, vorrak::DataChunk* chunk) override {
    if (type == vorrak::kHexMapChunk && chunk) m_map->load(*chunk);
  }
  void finishRestore(const vorrak::BattleSaveRecord&, vorrak::Unit*) override {}

 private:
  void dropUnits() {
    const std::vector<vorrak::Unit*> units = vorrak::UnitFactory::getInstance()->getBattleUnits();
    for (vorrak::Unit* unit : units) vorrak::UnitFactory::getInstance()->removeUnit(unit);
  }

  vorrak::LevelData::Handle m_level;
  vorrak::HexMap* m_map;
  std::vector<vorrak::Player*> m_players;  ///< held by "player.list"
  vorrak::BattleSaveRecord m_record;
};

std::string benchFolder() {
  static std::string folder;
  if (folder.empty()) {
    std::string pattern = "/tmp/battle-save-bench-XXXXXX";
    if (mkdtemp(pattern.data())) folder = pattern;
  }
  return folder;
}

void BM_BattleSave(benchmark::State& state) {
  vorrak::UnitServices::install(nullptr);
  BenchBattle battle;
  vorrak::BattleSave save(battle);
  const std::string path = benchFolder() + "/battle.sav";
  for (auto _ : state) {
    vorrak::DataChunk::saveToFile(save.buildRoot(), path);
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  std::string bytes;
  vorrak::readWholeFile(path, bytes);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_BattleRestore(benchmark::State& state) {
  vorrak::UnitServices::install(nullptr);
  BenchBattle battle;
  vorrak::BattleSave save(battle);
  const std::string path = benchFolder() + "/restore.sav";
  vorrak::DataChunk::saveToFile(save.buildRoot(), path);
  for (auto _ : state) {
    if (!save.restore(vorrak::BattleSave::loadFile(path))) state.SkipWithError("the restore failed");
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  state.counters["units"] = static_cast<double>(vorrak::UnitFactory::getInstance()->getBattleUnits().size());
}

// The battle's save against writing the same bytes as one atomic file with fsync, which is
// the least a save that survives a crash costs. Each iteration is one of both, the first of
// them alternating, so that a change of load on the machine favours neither; reported: the
// milliseconds of both and their ratio.
void BM_BattleSaveAgainstAtomicWrite(benchmark::State& state) {
  vorrak::UnitServices::install(nullptr);
  BenchBattle battle;
  vorrak::BattleSave save(battle);
  const std::string path = benchFolder() + "/paired.sav";
  const std::string referencePath = benchFolder() + "/reference.sav";
  vorrak::DataChunk::saveToFile(save.buildRoot(), path);
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  std::string bytes;
  vorrak::readWholeFile(path, bytes);
  using Clock = std::chrono::steady_clock;
  double gameSeconds = 0;
  double referenceSeconds = 0;
  auto runGame = [&] {
    const Clock::time_point start = Clock::now();
    if (!vorrak::DataChunk::saveToFile(save.buildRoot(), path)) gxbench::fail(state, "the save failed");
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
    gameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  };
  auto runReference = [&] {
    const Clock::time_point start = Clock::now();
    if (!gx::gxWriteFileAtomically(referencePath, bytes.data(), bytes.size())) gxbench::fail(state, "the write failed");
    referenceSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  };
  size_t iteration = 0;
  for (auto _ : state) {
    if (iteration++ % 2 == 0) {
      runGame();
      runReference();
    } else {
      runReference();
      runGame();
    }
  }
  std::string saved;
  vorrak::readWholeFile(path, saved);
  if (saved != bytes) gxbench::fail(state, "the save's bytes changed between saves of the same battle");
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["save_ms"] = gameSeconds * 1e3 / iterations;
  state.counters["atomic_write_ms"] = referenceSeconds * 1e3 / iterations;
  state.counters["ratio"] = gameSeconds / referenceSeconds;
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

/// The scene's neighbours without the HUD's art.
class BenchSceneServices : public vorrak::GameSceneServices {
 public:
  gx::GxNode* createHud(vorrak::GameScene*, vorrak::Player*) override { return gx::GxLayer::create(); }
};

/// The same battle set up by a battle scene on a 40 × 40 level with two seats.
class SceneBattle {
 public:
  SceneBattle() {
    vorrak::GameSceneServices::install(&m_services);
    auto& stores = vorrak::levelStores();
    stores.tileTypes.resize(1);
    for (const char* faction : {"red", "blue"}) stores.factions[faction].id = faction;
    stores.units = std::vector<vorrak::UnitData>(1);
    stores.units[0].id = "soldier";
    m_level = std::make_shared<vorrak::LevelData>();
    m_level->levelId = "bench_scene";
    m_level->width = kSize;
    m_level->height = kSize;
    m_level->tileWidth = 64;
    m_level->tileHeight = 20;
    m_level->tileGrid.assign(static_cast<size_t>(kSize * kSize), 0);
    for (const char* faction : {"red", "blue"}) {
      vorrak::LevelPlayerSlot slot;
      slot.factionId = faction;
      slot.controller = 1;
      m_level->playerSlots.push_back(slot);
    }
    stores.levels.push_back(m_level);
    m_scene = vorrak::GameScene::create();
    m_scene->retain();
    auto parameters = vorrak::GameStartParameters::create(m_level);
    vorrak::BattleLoadInfo info = m_scene->prepareFromStartParameters(parameters);
    m_scene->initNewGame(info, 0);
    vorrak::RandomGenerator random(51);
    for (int i = 0; i < 2 * kUnitsPerSide; ++i) {
      vorrak::UnitFactory::getInstance()->spawnUnit(vorrak::ActorObject::nextId(), 0, "u" + std::to_string(i),
                                                    i < kUnitsPerSide ? "red" : "blue",
                                                    2 + random.nextInt(kSize - 4), 2 + random.nextInt(kSize - 4),
                                                    -1, "", 1);
    }
    for (vorrak::Player* player : m_scene->getPlayers()) {
      const vorrak::PlayerMessage turnStarted(vorrak::kMsgTurnStarted, -1, 0, player);
      vorrak::GameEventDispatcher::getInstance()->dispatch(&turnStarted);
    }
  }
  ~SceneBattle() {
    dropScene();
    vorrak::levelStores().levels.clear();
    vorrak::levelStores().units.clear();
    vorrak::levelStores().factions.clear();
    vorrak::GameSceneServices::install(nullptr);
  }
  vorrak::GameScene* getScene() const { return m_scene; }
  /// Lets the scene and its units go.
  void dropScene() {
    if (!m_scene) return;
    m_scene->release();
    m_scene = nullptr;
    const std::vector<vorrak::Unit*> units = vorrak::UnitFactory::getInstance()->getBattleUnits();
    for (vorrak::Unit* unit : units) vorrak::UnitFactory::getInstance()->removeUnit(unit);
    vorrak::Unit::clearRegistry();
    vorrak::ActorObject::resetRegistry();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  /// A new scene restored from the file; false when it could not be.
  bool restore(const std::string& path) {
    std::string problem;
    const vorrak::BattleSaveFile file = vorrak::BattleSave::readFile(path, &problem);
    m_scene = vorrak::GameScene::create();
    m_scene->retain();
    vorrak::BattleLoadInfo info = m_scene->prepareFromSaveFile(file);
    return info.resumeState && m_scene->initFromSavegame(info);
  }

 private:
  BenchSceneServices m_services;
  vorrak::LevelData::Handle m_level;
  vorrak::GameScene* m_scene = nullptr;  ///< retained
};

void BM_SceneSave(benchmark::State& state) {
  vorrak::UnitServices::install(nullptr);
  SceneBattle battle;
  const std::string path = benchFolder() + "/scene.sav";
  for (auto _ : state) {
    if (!battle.getScene()->writeSaveFile(path)) gxbench::fail(state, "the save failed");
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  std::string bytes;
  vorrak::readWholeFile(path, bytes);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_SceneRestore(benchmark::State& state) {
  vorrak::UnitServices::install(nullptr);
  SceneBattle battle;
  const std::string path = benchFolder() + "/scene_restore.sav";
  battle.getScene()->writeSaveFile(path);
  battle.dropScene();
  for (auto _ : state) {
    if (!battle.restore(path)) state.SkipWithError("the restore failed");
    state.PauseTiming();
    battle.dropScene();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_BattleSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleSaveAgainstAtomicWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleRestore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneRestore)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The units load their fonts, skeletons and shaders as in a battle.
  if (!gxbench::openDirector()) return 1;
  gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
  gx::GxFileUtils::purgeFileUtils();
  return gxbench::runBenchmarks(argc, argv);
}
