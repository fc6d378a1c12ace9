// The player profile of a late game saved and loaded: a roster of twelve unlocked characters
// with eight abilities each, every item counted, every flag of the three flag sets set and the
// online tables full. Saving writes "group.sav", "user.sav", "onlinecfg.sav" and "device.sav",
// once with the container's durable write (fsync included) and once with the same write
// without fsync; loading reads the profile and the roster back. The reference is a plain fwrite
// of the same file bytes. Bytes and allocations per save or load are reported beside. A whole
// campaign's profile and world map, built by the game's own steps, are in campaign_save_bench.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "GxAllocationCount.h"
#include "base/GxAutoreleasePool.h"
#include "data/LevelDatabase.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "party/Group.h"

namespace {

using vorrak::DataChunk;
using vorrak::PlayerProfile;

constexpr int kCharacters = 12;
constexpr int kAbilitiesPerCharacter = 8;

std::string s_folder;

void tearDown() {
  PlayerProfile::purgeInstance();
  vorrak::Group::purgeInstance();
  std::error_code ignored;
  std::filesystem::remove_all(s_folder, ignored);
}

// The same steps as the durable write, without the sync.
bool writeWithoutSync(const std::string& path, const void* data, size_t size) {
  const std::string temporary = path + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) return false;
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void drainPool() { gx::GxAutoreleasePoolStack::sharedStack()->pop(); }

// A late-game profile and roster, saved once so that every save keeps a backup.
void setUpLateGame() {
  if (!s_folder.empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "vorrak-profile-bench-XXXXXX").string();
  s_folder = mkdtemp(pattern.data());
  std::atexit(tearDown);
  setenv("XDG_DATA_HOME", (s_folder + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (s_folder + "/cache").c_str(), 1);

  vorrak::LevelStores& stores = vorrak::levelStores();
  stores.abilities = std::vector<vorrak::AbilityData>(kCharacters * kAbilitiesPerCharacter);
  stores.units = std::vector<vorrak::UnitData>(kCharacters);
  for (int c = 0; c < kCharacters; ++c) {
    stores.units[c].id = "units/hero_" + std::to_string(c) + ".json";
    for (int a = 0; a < kAbilitiesPerCharacter; ++a) {
      vorrak::AbilityData& ability = stores.abilities[c * kAbilitiesPerCharacter + a];
      ability.id = "ability_" + std::to_string(c) + "_" + std::to_string(a);
      stores.units[c].abilities.push_back(&ability);
    }
  }
  vorrak::gameDataLoaded = true;
  vorrak::Group* group = vorrak::Group::getInstance();
  for (vorrak::Character& character : group->getRoster()) {
    character.setUnlocked(true);
    character.setMissingHealth(120.5f);
    for (vorrak::AbilityProgress& ability : character.getAbilityProgressList()) ability.setLevel(5);
    for (int slot = 0; slot < vorrak::Character::kSlotCount; ++slot) {
      character.setAbilitySlot(slot, character.getAbilityProgressList()[slot].getAbilityId(), true);
    }
    if (group->getSelectedCharacters().size() < 5) group->getSelectedCharacters().push_back(&character);
  }
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setPlayerLevel(50);
  for (int item = vorrak::kItemExperience; item <= vorrak::kItemManaPotion; ++item) {
    profile->getInventory()->setCount(item, 5);
  }
  profile->getInventory()->setCount(vorrak::kItemGold, 987654321);
  for (int bit = 0; bit < 256; ++bit) {
    profile->setBonus(bit);
    profile->setHintShown(bit);
    profile->setOneTimeFlag(bit);
  }
  for (int i = 0; i < 20; ++i) {
    profile->setOfferWeight("Offer" + std::to_string(i), i);
    profile->setInterstitialWeight("Interstitials.Module" + std::to_string(i) + ".weight", i);
    profile->getGeneratedMaps().push_back({static_cast<int16_t>(i), "generated_map_" + std::to_string(i), 1});
  }
  profile->save();
  drainPool();
}

// The bytes of the profile's files as the last save left them.
uintmax_t profileBytes() {
  uintmax_t bytes = 0;
  for (const char* name : {"group.sav", "user.sav", "onlinecfg.sav", "device.sav"}) {
    std::error_code missing;
    const uintmax_t size = std::filesystem::file_size(vorrak::SaveGames::getFilePath(name), missing);
    if (!missing) bytes += size;
  }
  return bytes;
}

void BM_SaveProfile(benchmark::State& state) {
  setUpLateGame();
  PlayerProfile::setFileWriter(state.range(0) ? DataChunk::FileWriter() : writeWithoutSync);
  PlayerProfile* profile = PlayerProfile::getInstance();
  const long before = gxbench::allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(profile->save());
    drainPool();
  }
  gxbench::countAllocations(state, before);
  PlayerProfile::setFileWriter({});
  state.counters["bytes"] = static_cast<double>(profileBytes());
  state.SetLabel(state.range(0) ? "fsync included" : "fsync excluded");
}
BENCHMARK(BM_SaveProfile)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_LoadProfile(benchmark::State& state) {
  setUpLateGame();
  const long before = gxbench::allocations();
  for (auto _ : state) {
    PlayerProfile::purgeInstance();
    vorrak::Group::purgeInstance();
    benchmark::DoNotOptimize(PlayerProfile::getInstance());
    benchmark::DoNotOptimize(vorrak::Group::getInstance());
    drainPool();
  }
  gxbench::countAllocations(state, before);
  state.counters["bytes"] = static_cast<double>(profileBytes());
}
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMicrosecond);

// The reference: the bytes of the two progress files written with plain fwrite, no sync.
void BM_ReferenceFwrite(benchmark::State& state) {
  setUpLateGame();
  std::string bytes;
  for (const char* name : {"group.sav", "user.sav"}) {
    std::ostringstream file;
    file << std::ifstream(vorrak::SaveGames::getFilePath(name), std::ios::binary).rdbuf();
    bytes += file.str();
  }
  const std::string path = s_folder + "/reference.bin";
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReferenceFwrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
