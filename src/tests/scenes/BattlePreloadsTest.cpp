/*
 * Checks which units, sounds, skeletons and textures are gathered before a battle, and which
 * loaded sounds are dropped when they are no longer needed. The first fixture fills the global
 * level stores with five units whose abilities and spawn lists refer to each other. Tests pass
 * these through collectUnits, which finds the units that can appear, and addBattle, which turns a
 * given list of units into preload entries. The second fixture works on the real sound engine with
 * sounds from the resource folder. Both change global state, so their TearDown steps matter to the
 * tests that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GxHeadlessTest.h"
#include "battle/GameScene.h"
#include "data/AbilityData.h"
#include "data/Effect.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "framework/core/audio/SoundEngine.h"
#include "map/EffectOverlay.h"
#include "scenes/BattlePreloads.h"

namespace vorrak {
namespace battle_preloads_test {

// Definitions 0 to 4 of the unit table: a summoner (0) and its summon (1) that summons it back,
// two archers (2, 3) and a placed guard (4).
constexpr size_t kSummoner = 0, kSummoned = 1, kArcher = 2, kOtherArcher = 3, kGuard = 4;

class BattlePreloadsTest : public testing::Test {
 protected:
  void SetUp() override {
    LevelStores& stores = levelStores();
    // Sized once and not grown afterwards: the spawn lists and unit() hold the addresses of these
    // elements, which a reallocation would leave dangling.
    stores.units = std::vector<UnitData>(5);
    const char* names[] = {"summoner", "summoned", "archer", "other_archer", "guard"};
    for (size_t i = 0; i < stores.units.size(); ++i) {
      UnitData& unit = stores.units[i];
      unit.id = names[i];
      unit.skeletonPath = std::string("units/") + names[i] + ".json";
      unit.ambientSounds = {std::string("ambience/") + names[i]};
      unit.sounds.push_back({0, "select", std::string("units/vocals/") + names[i], 0});
    }
    // The first two units form a cycle: "raise" names the list holding the summoned unit, whose
    // "raise_again" names the list holding the summoner. Expansion that did not remember the units
    // it had met would go round without end.
    stores.units[kSummoner].abilities = {&ability("raise", "back_to_summoned")};
    stores.units[kSummoned].abilities = {&ability("raise_again", "back_to_summoner")};
    stores.units[kArcher].abilities = {&ability("volley", "")};
    // The archer stands in two lists on purpose, so that a group using both offers the same
    // definition twice.
    stores.spawnLists = {list("back_to_summoned", {kSummoned}), list("back_to_summoner", {kSummoner}),
                         list("archers", {kArcher}), list("more_archers", {kArcher, kOtherArcher}),
                         list("reserve", {kOtherArcher})};
  }
  // The stores are global and would carry over into the next test. The spawn lists go first
  // because their entries point into the units, and the units go before the fixture frees the
  // abilities they point to.
  void TearDown() override {
    levelStores().spawnLists.clear();
    levelStores().units.clear();
  }

  /// An ability with cast and impact sounds, an animation skeleton, an audio effect and, when
  /// `summons` names a list, a summon of it.
  AbilityData& ability(const std::string& id, const std::string& summons) {
    // Each ability has its own allocation, so the reference returned here, and the pointer a unit
    // keeps to it, stay valid when later calls make the vector grow.
    m_abilities.push_back(std::make_unique<AbilityData>());
    AbilityData& ability = *m_abilities.back();
    ability.id = id;
    // The empty second name must add no entry. An ability therefore accounts for three sounds: one
    // cast, one hit and one from its audio effect.
    ability.castSounds = {"units/abilities/" + id + "_cast", ""};
    ability.impactSounds = {"units/abilities/" + id + "_hit"};
    ability.impactAnimation.skeletonFile = "effects/" + id + ".json";
    auto audio = std::make_unique<AudioEffectEffect>();
    audio->soundName = "units/effects/" + id;
    ability.effects.push_back(std::move(audio));
    if (!summons.empty()) {
      auto summon = std::make_unique<SummonUnitEffect>();
      summon->spawnListId = summons;
      ability.effects.push_back(std::move(summon));
    }
    return ability;
  }
  static UnitSpawnList list(const std::string& name, const std::vector<size_t>& units) {
    UnitSpawnList list;
    list.name = name;
    for (size_t index : units) list.entries.push_back({&levelStores().units[index], 1, 1});
    return list;
  }
  static const UnitData* unit(size_t index) { return &levelStores().units[index]; }
  static SpawnPoolData group(const std::string& name, bool always, std::vector<std::string> tags,
                             std::vector<std::string> lists) {
    SpawnPoolData group;
    group.name = name;
    group.alwaysPreload = always;
    group.tags = std::move(tags);
    for (const std::string& list : lists) {
      SpawnPoolEntry entry;
      entry.spawnListName = list;
      group.entries.push_back(entry);
    }
    return group;
  }
  // Keeps the order and the repeats of the list, so comparing the result with a literal vector
  // also checks the order and shows a sound that was listed twice.
  static std::vector<std::string> soundsIn(const std::vector<SoundPreload>& list, const std::string& pool) {
    std::vector<std::string> names;
    for (const SoundPreload& entry : list) {
      if (entry.pool == pool) names.push_back(entry.sound);
    }
    return names;
  }
  static int countSkeleton(const BattlePreloads& lists, const std::string& file) {
    return static_cast<int>(std::count_if(lists.skeletons.begin(), lists.skeletons.end(),
                                          [&file](const SkeletonPreloadEntry& entry) { return entry.name == file; }));
  }

  LevelData level;
  BattleLoadInfo setup;

 private:
  // Owns the abilities; the units in the stores hold plain pointers to them.
  std::vector<std::unique_ptr<AbilityData>> m_abilities;
};

TEST_F(BattlePreloadsTest, SummonersThatSummonEachOtherAreExpandedOnce) {
  // From the summoner, "raise" adds the summoned unit; that unit's "raise_again" leads back to the
  // summoner, which is already in the list, and the search ends with two units.
  EXPECT_EQ(BattlePreloads::collectUnits(level, {}, {unit(kSummoner)}),
            (std::vector<const UnitData*>{unit(kSummoner), unit(kSummoned)}));
  // With both units given at the start their order is kept, neither is added again, and the null
  // pointer is skipped.
  EXPECT_EQ(BattlePreloads::collectUnits(level, {}, {unit(kSummoned), unit(kSummoner), nullptr}),
            (std::vector<const UnitData*>{unit(kSummoned), unit(kSummoner)}));
}

TEST_F(BattlePreloadsTest, PlacementsAndTheSpawnGroupsInPlayAddTheirUnits) {
  UnitPlacement guard;
  guard.unitDefinitionIndex = static_cast<int32_t>(kGuard);
  UnitPlacement outside;
  // The table has five units, so index 99 refers to none and the placement must be passed over.
  outside.unitDefinitionIndex = 99;
  level.unitPlacements = {guard, outside};
  // The first group comes into play through its "night" tag. The second is always preloaded,
  // although its own tag "never" is in no case, and its unknown list name must add nothing.
  level.spawnPools = {group("night_raid", false, {"night"}, {"reserve"}),
                      group("always", true, {"never"}, {"archers", "nothing_by_this_name"})};
  struct Case {
    std::set<std::string> tags;
    std::vector<const UnitData*> units;
  };
  // Placed units come first, then the groups in level order. With "night" that is the guard, the
  // other archer from "reserve" and the archer from "archers"; without it the "reserve" group
  // drops out.
  const Case cases[] = {
      {{}, {unit(kGuard), unit(kArcher)}},
      {{"night"}, {unit(kGuard), unit(kOtherArcher), unit(kArcher)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags.empty() ? "day" : "night");
    EXPECT_EQ(BattlePreloads::collectUnits(level, c.tags, {}), c.units);
  }
}

TEST_F(BattlePreloadsTest, ADefinitionOfTwoSpawnListsAddsItsSoundsAndSkeletonsOnce) {
  level.spawnPools = {group("both", true, {}, {"archers", "more_archers"})};
  const std::vector<const UnitData*> units = BattlePreloads::collectUnits(level, {}, {});
  // Asserted before going on, because the counts below mean something only if the archer reached
  // addBattle once, from two lists.
  ASSERT_EQ(units, (std::vector<const UnitData*>{unit(kArcher), unit(kOtherArcher)}));
  BattlePreloads lists;
  lists.addBattle(level, setup, units, true);
  EXPECT_EQ(countSkeleton(lists, "units/archer.json"), 1);
  EXPECT_EQ(countSkeleton(lists, "effects/volley.json"), 1);
  EXPECT_EQ(soundsIn(lists.keep, "vocals"),
            (std::vector<std::string>{"units/vocals/archer", "units/vocals/other_archer"}));
  EXPECT_EQ(
      soundsIn(lists.keep, "objectfx"),
      (std::vector<std::string>{"units/abilities/volley_cast", "units/abilities/volley_hit", "units/effects/volley"}));
}

TEST_F(BattlePreloadsTest, WithoutEffectsVolumeOnlyMusicLoopsSpotsAndTheFixedSoundsAreListed) {
  ThemeData theme;
  theme.music = {"bgm/calm", ""};
  // Repeats a track of the first music list, which also has an empty name. Four names thus come
  // down to two music entries, calm and combat.
  theme.music2 = {"bgm/combat", "bgm/calm"};
  theme.ambientLoops = {"ambience/wind"};
  theme.ambientEffects = {"ambience/crow"};
  theme.ambientSetId = 2;  // rain, with its thunder
  setup.theme = &theme;
  SoundSpot spot;
  spot.soundName = "ambience/brook";
  level.soundSpots = {spot};
  const std::vector<const UnitData*> units = {unit(kSummoner), unit(kArcher)};
  // With no sounds for this kind the expected list below would hold just the crow, and the test
  // would say nothing about thunder.
  ASSERT_FALSE(EffectOverlay::soundsForKind(2).empty());

  struct Case {
    bool audible;
    std::vector<std::string> ambientfx;
    size_t kept;
  };
  std::vector<std::string> ambient = {"ambience/crow"};
  for (const std::string& thunder : EffectOverlay::soundsForKind(2)) ambient.push_back(thunder);
  // The audible count is 10: two ambience sounds and two voices for the two units, then three
  // sounds each for "raise" and "volley". The summoned unit adds nothing, since addBattle takes
  // the units as given and leaves the search for summons to collectUnits.
  const Case cases[] = {{false, {}, 0}, {true, ambient, 2 + 2 + 3 + 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.audible ? "audible" : "silent");
    BattlePreloads lists;
    lists.addBattle(level, setup, units, c.audible);
    EXPECT_EQ(soundsIn(lists.sounds, "music"), (std::vector<std::string>{"bgm/calm", "bgm/combat"}));
    EXPECT_EQ(soundsIn(lists.sounds, "ambientloop"), (std::vector<std::string>{"ambience/wind"}));
    EXPECT_EQ(soundsIn(lists.sounds, "soundspots"), (std::vector<std::string>{"ambience/brook"}));
    EXPECT_EQ(soundsIn(lists.sounds, "ui"), (std::vector<std::string>{"objects/sfx_drink_potion"}));
    EXPECT_EQ(soundsIn(lists.sounds, "vocals"), (std::vector<std::string>{"units/vocals/player/voc_player_select_1"}));
    EXPECT_EQ(soundsIn(lists.sounds, "ambientfx"), c.ambientfx);
    // Ability sounds belong to the keep list, so the plain list has no "objectfx" entry even when
    // effects are audible.
    EXPECT_TRUE(soundsIn(lists.sounds, "objectfx").empty());
    EXPECT_EQ(lists.keep.size(), c.kept) << "ambience and a voice per unit, cast, hit and effect per ability";
    // The skeletons do not depend on the volume: the units' and their abilities' animations.
    EXPECT_EQ(countSkeleton(lists, "units/summoner.json") + countSkeleton(lists, "effects/raise.json") +
                  countSkeleton(lists, "units/archer.json") + countSkeleton(lists, "effects/volley.json"),
              4);
  }
}

TEST_F(BattlePreloadsTest, SoundSpotsOfALayerSoundOnlyWhereEveryDrawnLayerIsThatOne) {
  SoundSpot everywhere;
  everywhere.soundName = "ambience/wind";
  SoundSpot inRuins;
  inRuins.soundName = "ambience/crows";
  // Ties the spot to the layer "ruins". It is listed when that is the one drawn layer, but drops
  // out once "camp" is drawn as well; the spot without a filter is listed in each case.
  inRuins.filterName = "ruins";
  level.soundSpots = {everywhere, inRuins};
  TileLayer ruins;
  ruins.name = "ruins";
  TileLayer camp;
  camp.name = "camp";
  struct Case {
    std::vector<const LevelLayer*> layers;
    std::vector<std::string> spots;
  };
  // No drawn layer chosen: every layer of the level is drawn, and this level has none.
  const Case cases[] = {{{}, {"ambience/wind", "ambience/crows"}},
                        {{&ruins}, {"ambience/wind", "ambience/crows"}},
                        {{&ruins, &camp}, {"ambience/wind"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layers.size());
    setup.mapVariants = c.layers;
    BattlePreloads lists;
    lists.addBattle(level, setup, {}, true);
    EXPECT_EQ(soundsIn(lists.sounds, "soundspots"), c.spots);
  }
}

TEST_F(BattlePreloadsTest, AnimatedObjectsAndTheLayersSheetsAreListedOnce) {
  auto objects = std::make_unique<SpriteLayer>();
  objects->name = "SpineSkins";
  // The windmill's file name is given to three objects, two of them skeletons, and must still lead
  // to one entry. The interactable crate is listed as a skeleton too.
  for (int kind : {LevelObject::SpriteFrame, LevelObject::Skeleton, LevelObject::Interactable, LevelObject::Skeleton}) {
    auto object = std::make_unique<LevelObject>();
    object->kind = kind;
    object->name = kind == LevelObject::Interactable ? "objects/crate.json" : "objects/windmill.json";
    objects->objects.push_back(std::move(object));
  }
  auto ground = std::make_unique<TileLayer>();
  ground->name = "ground";
  ground->sheetName = "terrain/ground-hd.xml";
  level.layers.push_back(std::move(objects));
  level.layers.push_back(std::move(ground));
  BattlePreloads lists;
  // Seeds the list with the path expected for the ground layer's sheet: "terrain/ground-hd.xml"
  // without its "-hd" and extension, below "gfx/". The size stays 1 because that texture is
  // already there.
  lists.textures = {{"gfx/terrain/ground", 0}};
  lists.addBattle(level, setup, {}, true);
  EXPECT_EQ(countSkeleton(lists, "objects/windmill.json"), 1);
  EXPECT_EQ(countSkeleton(lists, "objects/crate.json"), 1);
  ASSERT_EQ(lists.textures.size(), 1u);
  EXPECT_EQ(lists.textures[0].path, "gfx/terrain/ground");
}

class BattleSoundUnloadTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    // The resource root is set before the shared file utilities are dropped and before the base
    // class starts up, so what is created from then on looks in the test's resources.
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    GxHeadlessTest::SetUp();
  }
  void TearDown() override {
    // The engine goes first, while the environment it was created in still stands; the base class
    // and the file utilities follow.
    zqutil::SoundEngine::purgeInstance();
    GxHeadlessTest::TearDown();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }
};

TEST_F(BattleSoundUnloadTest, SoundsNotNeededGoButTheInterfacePoolStays) {
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  engine->initialize();
  for (const char* pool : {"ui", "vocals", "objectfx"}) engine->createPool(pool, 2, zqutil::kEffectsChannel, 22050, 1);
  const char* kept = "menu/sfx_button_big";
  const char* listed = "menu/sfx_button_small";
  const char* unneeded = "menu/sfx_button_huge";
  for (const char* pool : {"ui", "vocals", "objectfx"}) {
    for (const char* sound : {kept, listed, unneeded}) engine->loadSound(pool, sound);
  }
  // Makes sure the sounds were really loaded; otherwise an empty pool at the end would prove
  // nothing.
  ASSERT_EQ(engine->getLoadedSoundNames("vocals").size(), 3u);
  // Kept and listed in "vocals" only: the pool counts.
  BattlePreloads::unloadUnneededSounds(*engine, {{"vocals", listed}}, {{"vocals", kept}});
  // The same three sounds sit in three pools. "ui" keeps them although neither list names that
  // pool, "vocals" keeps the two named for it, and "objectfx" loses even those two, since they
  // were named for another pool.
  EXPECT_EQ(engine->getLoadedSoundNames("ui").size(), 3u);
  EXPECT_EQ(engine->getLoadedSoundNames("vocals"), (std::set<std::string>{kept, listed}));
  EXPECT_TRUE(engine->getLoadedSoundNames("objectfx").empty());
}

}  // namespace battle_preloads_test
}  // namespace vorrak
