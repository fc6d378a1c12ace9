// One frame of the battle map's own update: the camera's fog trail, the camera (zoom step,
// clamp, visible area), and the ambient sound, which moves every sound with the view and tries a
// random ambience every ten seconds. On a 40 × 40 map with 30 units that have ambient sounds and
// 12 sound spots (6 looping on the game's own ambience, 6 to draw from), the view swaying over a
// few tiles every frame so that every sound's place, pan and loudness are computed again, on the
// game's sound pools with OpenAL mixing into a loopback device. Allocations per frame are
// reported; the frame allocates nothing once the fog trail has met the tiles the view sways over,
// except when a random ambience starts a sound (its player), which a second run leaves out.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSupport.h"
#include "base/GxAutoreleasePool.h"
#include "core/Blackboard.h"
#include "core/RandomGenerator.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "data/UnitData.h"
#include "data/WorldData.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "framework/core/audio/SoundBackendOpenAL.h"
#include "framework/core/audio/SoundEngine.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "sound/AmbientSoundComponent.h"
#include "sound/SoundSystem.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace {

constexpr int kSize = 40;
constexpr int kUnits = 30;
constexpr float kFrame = 1.0f / 60;

struct Battle {
  explicit Battle(benchmark::State& state) : engine(state) {
    if (!engine.ready()) return;
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    zqutil::SoundOutputSettings output;
    output.loopback = true;
    output.loopbackFrequency = 44100;
    zqutil::SoundBackendOpenAL::setOutputSettings(output);
    vorrak::SoundSystem::getInstance();
    vorrak::RandomGenerator::getGlobal() = vorrak::RandomGenerator(90210);

    vorrak::levelStores().tileTypes.resize(1);
    vorrak::levelStores().units = std::vector<vorrak::UnitData>(1);
    vorrak::levelStores().units[0].ambientSounds = {"units/vocals/sfx_ghoul_hit", "units/vocals/sfx_undead_die"};
    level.width = kSize;
    level.height = kSize;
    level.tileGrid.assign(static_cast<size_t>(kSize * kSize), 0);
    const char* const loops[] = {"ambience/wind_meadow", "ambience/embers"};
    const char* const calls[] = {"ambience/birds_1", "ambience/birds_2", "ambience/birds_3"};
    for (int i = 0; i < 12; ++i) {
      const bool looping = i % 2 == 0;
      level.soundSpots.push_back(
          {8 + 2 * i, 12 + i % 5, "", looping ? loops[i % 2] : calls[i % 3], looping ? 3.0f : 2.0f, looping});
    }
    theme.ambientLoops = {"ambience/night"};
    theme.ambientEffects = {"ambience/war_drums"};
    map = vorrak::HexMap::create(nullptr, &level, &theme, {}, vorrak::Utility::getBlackboard(), true, nullptr);
    map->retain();
    map->onEnter();
    for (int x = 0; x < kSize; ++x) {
      for (int y = 0; y < kSize; ++y) map->getTile(x, y)->changeVisibility(false, false);
    }
    vorrak::RandomGenerator places(17);
    for (int i = 0; i < kUnits; ++i) {
      vorrak::Unit* unit = vorrak::Unit::create(false);
      unit->retain();
      unit->setDataIndex(0);
      unit->setTilePosition(6 + places.nextInt(20), 8 + places.nextInt(14));
      vorrak::Unit::registerUnit(unit, i + 1);
      const vorrak::Coordinate tile = unit->getTilePosition();
      map->addMapObjectAt(tile.x, tile.y, unit->getMapRepresentation());
      units.push_back(unit);
    }
    map->setFogTrail(true, 2);
    centre = map->getCenteringPosition(map->tileToPosition(16, 16), 1);
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
  }
  ~Battle() {
    if (!map) return;
    for (vorrak::Unit* unit : units) {
      unit->teardown();
      unit->release();
    }
    vorrak::Unit::clearRegistry();
    map->onExit();
    map->cleanup();
    map->release();
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
    vorrak::SoundSystem::purgeInstance();
    zqutil::SoundBackendOpenAL::setOutputSettings(zqutil::SoundOutputSettings());
    vorrak::NotificationManager::purgeInstance();
    vorrak::ResourceManager::purgeInstance();
    vorrak::levelStores().tileTypes.clear();
    vorrak::levelStores().units.clear();
    vorrak::Utility::resetBlackboard();
  }

  /// The view sways a few tiles back and forth, then the map's update.
  void frame() {
    const float sway = std::sin(static_cast<float>(++frames) * 0.02f);
    map->setPosition(gx::GxPoint(centre.x + 150 * sway, centre.y + 40 * sway));
    map->update(kFrame);
  }

  gxbench::Engine engine;
  vorrak::LevelData level;
  vorrak::ThemeData theme;
  vorrak::HexMap* map = nullptr;
  std::vector<vorrak::Unit*> units;
  gx::GxPoint centre;
  int frames = 0;
};

void measureFrames(benchmark::State& state, Battle& battle) {
  // Long enough for the fog trail to meet every tile of the sway and for a few ambience draws.
  for (int i = 0; i < 2000; ++i) battle.frame();
  const long before = gxbench::heapCalls();
  for (auto _ : state) battle.frame();
  gxbench::countPerIteration(state, "allocs_per_frame", gxbench::heapCalls() - before);
  state.counters["sounds"] = static_cast<double>(battle.map->getAmbientSoundComponent()->getActiveSounds().size());
  state.counters["trail_tiles"] = static_cast<double>(battle.map->getFogTrail().size());
}

void BM_MapUpdateFrame(benchmark::State& state) {
  Battle battle(state);
  if (battle.map) measureFrames(state, battle);
}
BENCHMARK(BM_MapUpdateFrame)->Unit(benchmark::kMicrosecond);

// The same while a HUD panel covers the map: no random ambience starts a sound, so the frames are
// the steady state alone.
void BM_MapUpdateFramePanelOpen(benchmark::State& state) {
  Battle battle(state);
  if (!battle.map) return;
  battle.map->setPanelOpen(true);
  measureFrames(state, battle);
}
BENCHMARK(BM_MapUpdateFramePanelOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
