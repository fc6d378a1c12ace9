// The saves of a whole campaign, headless on the built game. The campaign is played once per
// process through the game's own steps, without the battles: every location the world map
// offers is won as the return from its battle settles it (the location starts its level, the
// map is entered again after a victory), locked locations are touched, the quests move on as
// they do for a player; the roster joins, learns and upgrades every ability paying gold, the
// party is full with the fifth slot bought; the inventory holds gold and potions, the player is
// at the highest level, every achievement is reached. Then, from those saves:
// - the profile saved (roster, achievements, user.sav, onlinecfg.sav) against writing the same
//   files' bytes atomically with fsync, in alternating order; milliseconds, ratio, bytes, files
//   and allocations per save;
// - the world map saved (worldmap.sav and the profile with it), the same way;
// - the profile and the roster loaded, against reading the same files;
// - the world map entered from its save: the scene built, the save read (and written back, as
//   the map does) and the first frame drawn.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "GxAllocationCount.h"
#include "GxBenchSupport.h"
#include "GxBenchWorldMap.h"
#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "core/FileHelpers.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/AchievementProgress.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "files/GxAtomicFile.h"
#include "nodes/GxScene.h"
#include "party/Group.h"
#include "quests/QuestHandler.h"
#include "ui/UiState.h"
#include "worldmap/Location.h"
#include "worldmap/LocationRecords.h"
#include "worldmap/WorldMapData.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"

namespace {

using CampaignClock = std::chrono::steady_clock;

// The map's mode after a won battle.
constexpr int kWonMapMode = 3;
// The player's highest level and the gold a long campaign leaves after every upgrade.
constexpr int kCampaignPlayerLevel = 50;
constexpr uint64_t kCampaignGoldLeft = 48250;
// The shop's fifth party slot and its three health and three mana potion upgrades.
constexpr int kFifthSlotBonus = 2;
constexpr int kFirstPotionBonus = 4;
constexpr int kLastPotionBonus = 9;
// More wins than the campaign has places: world events keep coming once they are on.
constexpr int kCampaignWinBound = 40;
constexpr int kBackKeyEvery = 30;
constexpr int kBackKeyTries = 3;
// Frames for the map to settle after an entry: its fades take about four seconds.
constexpr int kSettleFrames = 60 * 15;

std::string s_campaignProblem;
bool s_campaignBuilt = false;

struct CampaignFacts {
  int fixedLocations = 0;
  int fixedLocationsWon = 0;
  int eventsWon = 0;
  int questsSucceeded = 0;
  int questsRunning = 0;
  int characters = 0;
  int partySize = 0;
  int abilityLevels = 0;
  int achievements = 0;
};
CampaignFacts s_facts;

double msBetween(CampaignClock::time_point from, CampaignClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void drainPool() { gx::GxAutoreleasePoolStack::sharedStack()->pop(); }

/// The map has entered and its fades are over; open popups (conversations, notices) are closed
/// with the back key as a player would, and taken off the stack when they do not take it.
bool mapSettled() {
  static int frames = 0;
  vorrak::WorldMapLayer* map = gxbench::mapLayer();
  if (!map || gx::GxDirector::sharedDirector()->getRunningScene() != gxbench::worldMapScene()) return false;
  util::UiState* top = map->getTopState();
  const bool popupOpen = top && !top->isPersistent();
  if (popupOpen && ++frames % kBackKeyEvery == 0) {
    if (frames % (kBackKeyEvery * kBackKeyTries) == 0) {
      map->popState(top);
    } else {
      map->keyBackClicked();
    }
  }
  return map->isTransitionFinished() && !map->getFadingLocation() && map->getFadeQueue().empty() && !popupOpen;
}

/// Why the map has not settled, for a failure's reason.
std::string unsettledReason() {
  vorrak::WorldMapLayer* map = gxbench::mapLayer();
  if (!map) return "no map on stage";
  std::string reason;
  if (!map->isTransitionFinished()) reason += " entering";
  if (map->getFadingLocation()) reason += " fading " + map->getFadingLocation()->getId();
  if (util::UiState* top = map->getTopState()) reason += std::string(" popup ") + typeid(*top).name();
  return reason;
}

/// The map of the location as the return from its battle names it.
std::string playedMap(const vorrak::Location& location) {
  const std::vector<vorrak::LocationOverride>& overrides = location.getOverrides();
  return overrides.empty() || overrides.front().getMap().empty() ? "MAP_NORMAL" : overrides.front().getMap();
}

/// A location the player can travel to and has not won in its present map; null for none.
vorrak::Location* nextToWin(const std::set<std::pair<std::string, std::string>>& won) {
  for (vorrak::Location* location : gxbench::mapLayer()->getLocations()) {
    const int kind = location->getKind();
    if (kind != vorrak::Location::kKindFixed && kind != vorrak::Location::kKindEvent) continue;
    if (location->getVisibility() != vorrak::Location::kVisibilityNormal || location->getQuestStamp() != 0) continue;
    if (!won.count({location->getId(), playedMap(*location)})) return location;
  }
  return nullptr;
}

/// Taps every locked location twice, as the map's touches report them (select, then the touch
/// a locked location answers).
void touchLockedLocations() {
  for (vorrak::Location* location : std::vector<vorrak::Location*>(gxbench::mapLayer()->getLocations())) {
    if (location->getVisibility() != vorrak::Location::kVisibilityLocked) continue;
    const vorrak::CustomValueMessage<vorrak::Location*> pressed(vorrak::kMsgLocationPressed, location);
    vorrak::GameEventDispatcher::getInstance()->dispatch(&pressed);
    vorrak::GameEventDispatcher::getInstance()->dispatch(&pressed);
  }
}

/// The location's battle won: it starts its level, the map leaves the stage (and saves, as it
/// does on leaving), and the map comes back after a victory.
bool winAt(vorrak::Location* location) {
  const vorrak::CustomValueMessage<vorrak::Location*> starts(vorrak::kMsgLocationStartsLevel, location);
  vorrak::GameEventDispatcher::getInstance()->dispatch(&starts);
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxScene::create());
  gxbench::frame();
  gxbench::frame();
  vorrak::WorldMapScene* back = vorrak::WorldMapScene::create(vorrak::WorldMapData::getInstance(), kWonMapMode, nullptr);
  if (!back) return false;
  gx::GxDirector::sharedDirector()->replaceScene(back);
  // The map's results are posted: a few frames before the fades can begin.
  for (int i = 0; i < 10; ++i) gxbench::frame();
  return gxbench::pumpMapUntil(mapSettled, kSettleFrames);
}

/// Every character joins, every ability is learned and raised to its highest level with the
/// gold the upgrade screen asks, the party is full and its slots filled.
void growParty() {
  vorrak::PlayerProfile* profile = vorrak::PlayerProfile::getInstance();
  const vorrak::InventoryManager::Handle& inventory = profile->getInventory();
  vorrak::Group* group = vorrak::Group::getInstance();
  profile->setBonus(kFifthSlotBonus);
  for (int bonus = kFirstPotionBonus; bonus <= kLastPotionBonus; ++bonus) profile->setBonus(bonus);
  for (vorrak::Character& character : group->getRoster()) {
    group->unlockCharacter(character.getId());
    character.setNew(false);
    std::vector<std::string> abilities;
    for (const vorrak::AbilityProgress& progress : character.getAbilityProgressList())
      abilities.push_back(progress.getAbilityId());
    for (const std::string& id : abilities) {
      const vorrak::AbilityData* ability = vorrak::AbilityData::getById(id);
      if (!ability) continue;
      group->unlockAbility(id);
      for (int level = character.getAbilityProgress(id).getLevel(); level < ability->getMaxLevel(); ++level) {
        const int price = std::max(ability->getNextUpgradePrice(level), 0);
        inventory->addCount(vorrak::kItemGold, price);
        if (!inventory->consume(vorrak::kItemGold, static_cast<uint64_t>(price), vorrak::kSpentAbilityUpgrade)) break;
        group->upgradeAbility(&character, id);
      }
    }
    character.setLevelEndCount(character.getLevelEndCount() + static_cast<int32_t>(s_facts.fixedLocationsWon));
  }
  std::vector<vorrak::Character*> party;
  for (vorrak::Character* character : group->getCharacters()) {
    if (static_cast<int>(party.size()) < vorrak::Group::getMaxPartySize()) party.push_back(character);
  }
  group->setSelectedCharacters(party);
  group->fillAbilitySlots();
}

/// What a long campaign leaves in the profile besides the party.
void fillProfile() {
  vorrak::PlayerProfile* profile = vorrak::PlayerProfile::getInstance();
  const vorrak::InventoryManager::Handle& inventory = profile->getInventory();
  profile->setPlayerLevel(kCampaignPlayerLevel);
  inventory->addCount(vorrak::kItemGold, kCampaignGoldLeft);
  inventory->addCount(vorrak::kItemHealthPotion, 7);
  inventory->addCount(vorrak::kItemManaPotion, 5);
  inventory->addCount(vorrak::kItemRunes, 12);
  profile->addEnemiesDefeated(1480);
  profile->setArenaUnlocked(true);
  profile->setArenaBestWaves(18);
  for (const auto& [identifier, record] : vorrak::getAchievements()) vorrak::completeAchievement(identifier);
}

void countFacts() {
  vorrak::WorldMapLayer* map = gxbench::mapLayer();
  std::set<std::string> wonPlaces;
  for (const vorrak::LocationMapQuestStamp& stamp : map->getQuestStamps()) wonPlaces.insert(stamp.getLocationId());
  s_facts.fixedLocations = 0;
  s_facts.fixedLocationsWon = 0;
  for (vorrak::Location* location : map->getLocations()) {
    if (location->getKind() != vorrak::Location::kKindFixed) continue;
    ++s_facts.fixedLocations;
    s_facts.fixedLocationsWon += wonPlaces.count(location->getId()) ? 1 : 0;
  }
  s_facts.eventsWon = map->getEventsWon();
  s_facts.questsSucceeded = static_cast<int>(map->getQuestHandler()->getSucceededQuests().size());
  s_facts.questsRunning = static_cast<int>(map->getQuestHandler()->getTrackers().size());
  vorrak::Group* group = vorrak::Group::getInstance();
  s_facts.characters = group->countUnlockedCharacters();
  s_facts.partySize = static_cast<int>(group->getValidSelectedCharacters().size());
  s_facts.abilityLevels = 0;
  for (const vorrak::Character& character : group->getRoster())
    s_facts.abilityLevels += character.getTotalAbilityLevel();
  s_facts.achievements = 0;
  for (const auto& [identifier, record] : vorrak::getAchievements())
    s_facts.achievements += record.progress >= record.target ? 1 : 0;
}

/// Plays the campaign once per process (see the top of the file) and leaves it in the save
/// folder; false, with the reason, when it could not.
bool buildCampaign(benchmark::State& state) {
  if (s_campaignBuilt) return s_campaignProblem.empty();
  s_campaignBuilt = true;
  gxbench::MapRun map(state);
  if (!map.ok) {
    s_campaignProblem = "the world map did not open";
    return false;
  }
  std::set<std::pair<std::string, std::string>> won;
  for (int wins = 0; wins < kCampaignWinBound; ++wins) {
    touchLockedLocations();
    for (int i = 0; i < 10; ++i) gxbench::frame();
    if (!gxbench::pumpMapUntil(mapSettled, kSettleFrames)) {
      s_campaignProblem = "the map did not settle after its locked locations were touched:" + unsettledReason();
      return false;
    }
    vorrak::Location* next = nextToWin(won);
    if (!next) break;
    won.insert({next->getId(), playedMap(*next)});
    const std::string name = next->getId();
    if (!winAt(next)) {
      s_campaignProblem = "the map did not come back after the battle at " + name + ":" + unsettledReason();
      return false;
    }
  }
  countFacts();
  growParty();
  fillProfile();
  gxbench::mapLayer()->save();
  drainPool();
  countFacts();
  if (s_facts.fixedLocationsWon < s_facts.fixedLocations) {
    s_campaignProblem = "the campaign won " + std::to_string(s_facts.fixedLocationsWon) + " of " +
                        std::to_string(s_facts.fixedLocations) + " places";
    return false;
  }
  return true;
}

/// The campaign's map opened from its saves; false (the benchmark failed) when it could not.
bool openCampaign(benchmark::State& state, std::unique_ptr<gxbench::MapRun>& map) {
  if (!buildCampaign(state)) {
    gxbench::fail(state, s_campaignProblem);
    return false;
  }
  map = std::make_unique<gxbench::MapRun>(state, vorrak::Coordinate{0, 0}, false, mapSettled);
  if (!map->ok) return false;
  if (static_cast<int>(gxbench::mapLayer()->getQuestStamps().size()) < s_facts.fixedLocationsWon) {
    gxbench::fail(state, "the map read back fewer won places than the campaign saved");
    return false;
  }
  return true;
}

void reportFacts(benchmark::State& state) {
  state.counters["places"] = s_facts.fixedLocations;
  state.counters["places_won"] = s_facts.fixedLocationsWon;
  state.counters["events_won"] = s_facts.eventsWon;
  state.counters["quests_done"] = s_facts.questsSucceeded;
  state.counters["quests_running"] = s_facts.questsRunning;
  state.counters["characters"] = s_facts.characters;
  state.counters["party"] = s_facts.partySize;
  state.counters["ability_levels"] = s_facts.abilityLevels;
  state.counters["achievements"] = s_facts.achievements;
}

using SaveFiles = decltype(gxbench::saveFolderFiles());

/// The files a save rewrote: those whose write time changed.
std::vector<std::string> rewrittenFiles(const SaveFiles& before, const SaveFiles& after) {
  std::vector<std::string> names;
  for (const auto& [name, file] : after) {
    auto old = before.find(name);
    if (old == before.end() || old->second.second != file.second) names.push_back(name);
  }
  return names;
}

/// A save of the game against writing the bytes of the files it rewrites, each atomically with
/// fsync, in alternating order so that a change of load favours neither.
void compareSave(benchmark::State& state, const std::function<void()>& save) {
  const SaveFiles before = gxbench::saveFolderFiles();
  save();
  drainPool();
  const std::vector<std::string> names = rewrittenFiles(before, gxbench::saveFolderFiles());
  if (names.empty()) {
    gxbench::fail(state, "the save wrote no file");
    return;
  }
  std::vector<std::pair<std::string, std::string>> files;
  double bytes = 0;
  std::string labels;
  for (const std::string& name : names) {
    std::string content;
    vorrak::readWholeFile(vorrak::SaveGames::getFilePath(name), content);
    bytes += static_cast<double>(content.size());
    labels += name + "=" + std::to_string(content.size()) + " ";
    files.emplace_back(vorrak::SaveGames::getFilePath(name) + ".reference", std::move(content));
  }
  double gameMs = 0;
  double referenceMs = 0;
  long allocations = 0;
  auto runGame = [&] {
    const long allocationsBefore = gxbench::allocations();
    const CampaignClock::time_point start = CampaignClock::now();
    save();
    drainPool();
    gameMs += msBetween(start, CampaignClock::now());
    allocations += gxbench::allocations() - allocationsBefore;
  };
  auto runReference = [&] {
    const CampaignClock::time_point start = CampaignClock::now();
    for (const auto& [path, content] : files) {
      if (!gx::gxWriteFileAtomically(path, content.data(), content.size())) gxbench::fail(state, "the write failed");
    }
    referenceMs += msBetween(start, CampaignClock::now());
  };
  const std::function<void()> steps[] = {runGame, runReference};
  size_t iteration = 0;
  for (auto _ : state) {
    const size_t first = iteration++ % 2;
    steps[first]();
    steps[1 - first]();
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["save_ms"] = gameMs / iterations;
  state.counters["atomic_write_ms"] = referenceMs / iterations;
  state.counters["ratio"] = gameMs / referenceMs;
  state.counters["bytes"] = bytes;
  state.counters["files"] = static_cast<double>(names.size());
  state.counters["allocs"] = static_cast<double>(allocations) / iterations;
  state.SetLabel(labels);
}

// The profile's save: the roster, the achievements when they grew, the profile's files.
void BM_CampaignProfileSave(benchmark::State& state) {
  std::unique_ptr<gxbench::MapRun> map;
  if (!openCampaign(state, map)) return;
  compareSave(state, [] { vorrak::PlayerProfile::getInstance()->save(); });
  reportFacts(state);
}
BENCHMARK(BM_CampaignProfileSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// The world map's save: worldmap.sav and the profile's save with it.
void BM_CampaignWorldMapSave(benchmark::State& state) {
  std::unique_ptr<gxbench::MapRun> map;
  if (!openCampaign(state, map)) return;
  compareSave(state, [] { gxbench::mapLayer()->save(); });
  std::string worldMap;
  vorrak::readWholeFile(vorrak::SaveGames::getFilePath(vorrak::WorldMapLayer::kSaveFileName), worldMap);
  state.counters["worldmap_bytes"] = static_cast<double>(worldMap.size());
}
BENCHMARK(BM_CampaignWorldMapSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// The profile and the roster read from their files, as a new process does, against reading the
// same files' bytes.
void BM_CampaignProfileLoad(benchmark::State& state) {
  std::unique_ptr<gxbench::MapRun> map;
  if (!openCampaign(state, map)) return;
  // Off the map: nothing on stage holds the roster's characters while it is read anew.
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxScene::create());
  gxbench::frame();
  gxbench::frame();
  std::vector<std::string> paths;
  for (const auto& [name, file] : gxbench::saveFolderFiles()) {
    if (name == "user.sav" || name == "onlinecfg.sav" || name == "device.sav" || name == "group.sav")
      paths.push_back(vorrak::SaveGames::getFilePath(name));
  }
  double gameMs = 0;
  double referenceMs = 0;
  long allocations = 0;
  double bytes = 0;
  for (auto _ : state) {
    const long allocationsBefore = gxbench::allocations();
    CampaignClock::time_point start = CampaignClock::now();
    vorrak::PlayerProfile::purgeInstance();
    vorrak::Group::purgeInstance();
    benchmark::DoNotOptimize(vorrak::PlayerProfile::getInstance());
    benchmark::DoNotOptimize(vorrak::Group::getInstance());
    drainPool();
    gameMs += msBetween(start, CampaignClock::now());
    allocations += gxbench::allocations() - allocationsBefore;
    start = CampaignClock::now();
    bytes = 0;
    for (const std::string& path : paths) {
      std::string content;
      vorrak::readWholeFile(path, content);
      bytes += static_cast<double>(content.size());
    }
    referenceMs += msBetween(start, CampaignClock::now());
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["load_ms"] = gameMs / iterations;
  state.counters["read_ms"] = referenceMs / iterations;
  state.counters["ratio"] = gameMs / referenceMs;
  state.counters["bytes"] = bytes;
  state.counters["allocs"] = static_cast<double>(allocations) / iterations;
  vorrak::Group* group = vorrak::Group::getInstance();
  if (group->countUnlockedCharacters() != s_facts.characters ||
      static_cast<int>(group->getValidSelectedCharacters().size()) != s_facts.partySize) {
    gxbench::fail(state, "the roster read back differs from the campaign's");
  }
}
BENCHMARK(BM_CampaignProfileLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// The map entered from the campaign's save: its scene built, the save read and written back,
// the first frame drawn.
void BM_CampaignWorldMapEnter(benchmark::State& state) {
  std::unique_ptr<gxbench::MapRun> map;
  if (!openCampaign(state, map)) return;
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gx::GxDirector::sharedDirector()->replaceScene(gx::GxScene::create());
    gxbench::frame();
    gxbench::frame();
    state.ResumeTiming();
    const long allocationsBefore = gxbench::allocations();
    vorrak::WorldMapScene* scene = vorrak::WorldMapScene::create(vorrak::WorldMapData::getInstance(), 0, nullptr);
    if (!scene) {
      gxbench::fail(state, "the world map could not be built again");
      return;
    }
    gx::GxDirector::sharedDirector()->replaceScene(scene);
    gxbench::frame();
    allocations += gxbench::allocations() - allocationsBefore;
  }
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (!gxbench::mapLayer() || static_cast<int>(gxbench::mapLayer()->getQuestStamps().size()) < s_facts.fixedLocationsWon)
    gxbench::fail(state, "the map came back without the campaign's won places");
}
BENCHMARK(BM_CampaignWorldMapEnter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
