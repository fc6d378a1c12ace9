/*
 * Tests the battle map's ambient sound component on a small map, with sounds started by direct
 * calls, by bus messages, by the map's own creation and by the random timer. The fixture fills the
 * level data, build() creates the map from it, and the tests read the component's active sounds,
 * queue and generator. Level and theme changes therefore have to come before build(). Random
 * choices are checked by replaying the same seed in a second generator.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "../map/LevelContentSupport.h"
#include "SoundTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Statement.h"
#include "core/Blackboard.h"
#include "core/CustomValueMessage.h"
#include "core/MessageTypes.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "sound/AmbientSoundComponent.h"

namespace vorrak::test {
namespace {

using gx::GxPoint;
using zqutil::AudioPlayer;

/// The battle map's ambient sound on real sound: an 8 x 6 map at the origin, unturned, so that
/// map points times the scale are window points (480 x 320).
class AmbientSoundTest : public GameSoundTest {
 protected:
  void SetUp() override {
    GameSoundTest::SetUp();
    for (const char* name : {"fx/a", "fx/b", "fx/loop", "fx/spot"}) writeTone(name, 22050);
    level.width = 8;
    level.height = 6;
    level.tileWidth = 64;
    level.tileHeight = 20;
    // One entry for each of the 8 x 6 tiles. All use type 0, so the single tile type added below
    // is enough.
    level.tileGrid.assign(48, 0);
    levelStores().tileTypes.resize(1);
  }
  void TearDown() override {
    // The map is cleaned up and released first, then the pool lets go of autoreleased objects, and
    // only then do the tile types and the blackboard they may use disappear. The map is null if
    // the test never built one.
    if (map) map->cleanup();
    GX_SAFE_RELEASE_NULL(map);
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    levelStores().tileTypes.clear();
    Utility::resetBlackboard();
    GameSoundTest::TearDown();
  }
  AmbientSoundComponent* build(float scale = 1) {
    map = HexMap::create(nullptr, &level, &theme, {}, Utility::getBlackboard(), true, nullptr);
    // The factory's reference is not kept by the fixture, so it takes its own, which TearDown or a
    // rebuild gives back.
    map->retain();
    map->setRotation(0);
    map->setScale(scale);
    map->setPosition(GxPoint(0, 0));
    ambient = map->getAmbientSoundComponent();
    return ambient;
  }
  /// The map point shown at view position (vx, vy): -1 to 1 across the window, in map units.
  GxPoint viewPoint(float vx, float vy) const {
    // At scale 0.8, vx = 1 gives the map x (0.8 + 1) * 240 / 0.8 = 540. The window shows it at
    // 432, which is 192, or 0.8 half windows, right of the centre at 240.
    const float s = map->getScale();
    return GxPoint((vx * s + 1) * 240 / s, (vy * s + 1) * 160 / s);
  }
  AudioPlayer* lastPlayer() const {
    // New sounds are appended, so the last one started is at the back. Null means that none is
    // active, which callers rule out before using it.
    return ambient->getActiveSounds().empty() ? nullptr : ambient->getActiveSounds().back().player;
  }
  void send(const Message& message) { bus->dispatch(&message); }

  LevelData level;
  ThemeData theme;
  HexMap* map = nullptr;
  // Belongs to the map and is not retained, so it is valid only until the map is released.
  AmbientSoundComponent* ambient = nullptr;
};

TEST_F(AmbientSoundTest, LoudnessFallsWithDistanceWithinTheRangeAndFollowsTheZoom) {
  struct Row {
    const char* name;
    float scale;
    float distance;
    float range;
    int flags;
    float volume;
  };
  // The expected volume is scale * (1 - distance / range), held between 0 and 1: half way out it
  // is 0.8 * (1 - 1 / 2) = 0.4, and at distance 3 of 2 it is 0. The quiet floor leaves a fifth of
  // the scale, 0.8 * 0.2 = 0.16. A range of 0 turns the falloff off.
  const Row rows[] = {
      {"at the centre", 0.8f, 0, 2, 0, 0.8f},
      {"at the centre, zoomed in: clamped", 1.5f, 0, 2, 0, 1.0f},
      {"half way out", 0.8f, 1, 2, 0, 0.4f},
      {"beyond the range", 0.8f, 3, 2, 0, 0.0f},
      {"beyond, with the quiet floor", 0.8f, 3, 2, AmbientSoundComponent::kQuietFloor, 0.16f},
      {"a spoken line (range 0) carries everywhere", 0.8f, 3, 0, 0, 0.8f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets a new map, so the sound of the row before is gone. viewPoint() reads the map's
    // scale and can only be used after build().
    if (map) map->cleanup();
    GX_SAFE_RELEASE_NULL(map);
    build(row.scale);
    ambient->playSoundAt(viewPoint(row.distance, 0), "objectfx", "fx/a", row.flags, row.range);
    ASSERT_NE(lastPlayer(), nullptr);
    EXPECT_NEAR(lastPlayer()->getVolume(), row.volume, 1e-4);
    // The pan stops at 1 for a sound beyond the window's edge, while the view position keeps the
    // true distance of 3.
    EXPECT_NEAR(lastPlayer()->getPan(), std::min(row.distance, 1.0f), 1e-4);
    EXPECT_NEAR(ambient->getActiveSounds().back().viewPosition.x, row.distance, 1e-4);
  }
}

TEST_F(AmbientSoundTest, TheMapStartsItsLoopsAndGivesNamedSceneryItsSounds) {
  LevelContent content;
  content.frame("campfire", content.texture(), gx::GxSize(20, 20));
  std::vector<std::unique_ptr<LevelObject>> objects;
  objects.push_back(levelObject(0, "campfire", 100, 60, 40, 30, 8));
  level.layers.push_back(spriteLayer(0, std::move(objects)));
  // The file names the campfire twice; the sounds add up in file order instead of the second
  // replacing the first.
  resources.write("sounds/soundmap", "# scenery sounds\ncampfire = fx/a\ncampfire = fx/b\n");
  // The last field makes this spot loop, so it starts with the map and is not kept among the spots
  // for random ambience.
  level.soundSpots.push_back({2, 1, "", "fx/spot", 4.0f, true});
  theme.ambientLoops = {"fx/loop"};
  build();

  // Only the campfire is listed here, found through its frame name in the sound map.
  ASSERT_EQ(map->getAmbientSoundSpots().size(), 1u);
  const HexMap::AmbientSoundSpot& fire = map->getAmbientSoundSpots().front();
  EXPECT_EQ(fire.sounds, (std::vector<std::string>{"fx/a", "fx/b"}));
  EXPECT_FLOAT_EQ(fire.radius, 1.0f);
  // The looping spot comes first and the theme's loop second. The campfire's sounds are not
  // started by building the map.
  ASSERT_EQ(ambient->getActiveSounds().size(), 2u);
  const AmbientSoundComponent::ActiveSound& spot = ambient->getActiveSounds()[0];
  EXPECT_EQ(spot.player->getPoolName(), "soundspots");
  EXPECT_EQ(spot.flags,
            AmbientSoundComponent::kPositional | AmbientSoundComponent::kLooping | AmbientSoundComponent::kQuietFloor);
  EXPECT_FLOAT_EQ(spot.range, 4.0f);
  EXPECT_TRUE(spot.mapPosition.equals(map->tileToPosition(2, 1)));
  const AmbientSoundComponent::ActiveSound& loop = ambient->getActiveSounds()[1];
  EXPECT_EQ(loop.player->getPoolName(), "ambientloop");
  EXPECT_EQ(loop.player->getSoundName(), "fx/loop");
  // Without kPositional the theme's loop belongs to no place on the map, unlike the spot above.
  EXPECT_EQ(loop.flags, AmbientSoundComponent::kLooping | AmbientSoundComponent::kQuietFloor);
  content.clear();
}

TEST_F(AmbientSoundTest, ANameListPlaysOneOfItsNamesWithOneDrawOfTheComponentsGenerator) {
  build();
  ambient->getRandom() = RandomGenerator(11);
  // Mirrors the component's generator from the same seed: equal states afterwards prove that
  // exactly one number was drawn, not merely that the right name came out.
  RandomGenerator expected(11);
  const uint64_t shared = RandomGenerator::getGlobal().getState();
  const std::string chosen = expected.nextIntInRange(0, 1) == 0 ? "fx/a" : "fx/b";
  // The spaces around the comma must not become part of the name.
  send(MapObjectSoundMessage(kMsgSoundWithoutPosition, nullptr, "objectfx", "fx/a , fx/b"));
  ASSERT_NE(lastPlayer(), nullptr);
  EXPECT_EQ(lastPlayer()->getSoundName(), chosen);
  EXPECT_EQ(ambient->getRandom().getState(), expected.getState());
  send(MapObjectSoundMessage(kMsgSoundWithoutPosition, nullptr, "objectfx", "fx/b"));
  EXPECT_EQ(lastPlayer()->getSoundName(), "fx/b");
  EXPECT_EQ(ambient->getRandom().getState(), expected.getState()) << "one name: no draw";
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), shared);
}

TEST_F(AmbientSoundTest, WithoutEffectsVolumeOneShotsAreSkippedButLoopsStart) {
  build();
  engine->setVolume(zqutil::kEffectsChannel, 0);
  ambient->playSound("objectfx", "fx/a", 0);
  EXPECT_TRUE(ambient->getActiveSounds().empty());
  ambient->playSound("ambientloop", "fx/loop", AmbientSoundComponent::kLooping);
  ASSERT_NE(lastPlayer(), nullptr);
  EXPECT_TRUE(lastPlayer()->isLooping());
  EXPECT_EQ(lastPlayer()->getState(), AudioPlayer::kPlaying);

  testing::internal::CaptureStdout();
  // The volume is raised again so that the request is not skipped as silent and gets as far as the
  // missing file.
  engine->setVolume(zqutil::kEffectsChannel, 1);
  ambient->playSound("objectfx", "fx/missing", 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Gx: sound not available: fx/missing\n"), std::string::npos);
}

TEST_F(AmbientSoundTest, AQueuedRequestDropsTheLowerOnesAndTheFramePlaysOneOfTheRest) {
  build();
  auto say = [this](int priority) {
    Statement::SoundEntry entry;
    // A tile of -1, -1 stands for no place, so the sound is not positional.
    entry.soundName = priority == 5 ? "fx/a" : "fx/b";
    entry.x = -1;
    entry.y = -1;
    send(Custom3ValuesMessage<Statement::SoundEntry, Unit*, int>(kMsgStatementSound, entry, nullptr, priority));
  };
  auto priorities = [this] {
    std::vector<int> list;
    for (const AmbientSoundComponent::QueuedSound& queued : ambient->getQueue()) list.push_back(queued.priority);
    return list;
  };
  // Each request removes only entries below its own priority. 5 throws out 0, then 3 joins
  // although 5 is higher, because a request is not measured against those above it. Later 4 throws
  // out 3 and leaves 5.
  say(0);
  say(5);
  say(3);
  EXPECT_EQ(priorities(), (std::vector<int>{5, 3}));
  say(4);
  EXPECT_EQ(priorities(), (std::vector<int>{5, 4}));
  EXPECT_EQ(ambient->getQueue().front().pool, "ambientfx");
  // One frame starts a single sound and empties the queue, so the entry not chosen is dropped and
  // not played later.
  ambient->update(1.0f / 60);
  EXPECT_TRUE(ambient->getQueue().empty());
  ASSERT_EQ(ambient->getActiveSounds().size(), 1u);
  EXPECT_EQ(ambient->getActiveSounds().front().flags, 0) << "no tile: not positional";

  // A line spoken at a tile far off the view is heard at full loudness, panned.
  ambient->stopAll();
  Statement::SoundEntry entry;
  entry.soundName = "fx/b";
  // The last tile of the 8 x 6 map, counted from 0, well to the right of the view.
  entry.x = 7;
  entry.y = 5;
  send(Custom3ValuesMessage<Statement::SoundEntry, Unit*, int>(kMsgStatementSound, entry, nullptr, 0));
  ambient->update(1.0f / 60);
  ASSERT_NE(lastPlayer(), nullptr);
  EXPECT_EQ(ambient->getActiveSounds().back().flags, AmbientSoundComponent::kPositional);
  EXPECT_FLOAT_EQ(lastPlayer()->getVolume(), 1);
  EXPECT_GT(lastPlayer()->getPan(), 0.8f);
}

TEST_F(AmbientSoundTest, ARandomAmbienceIsTriedEveryTenSecondsFromTheSpotsInView) {
  // Three quiet spots in the middle of the view, all seen.
  for (int x = 2; x <= 4; ++x) level.soundSpots.push_back({x, 2, "", "fx/spot", 3.0f, false});
  build();
  // Spots are tried only on tiles that have been seen, so the fog is lifted from all three.
  for (int x = 2; x <= 4; ++x) map->getTile(x, 2)->changeVisibility(false, false);
  ASSERT_EQ(map->getAmbientSoundSpots().size(), 3u);
  // A seed whose second draw (after the timer's) falls on a spot, and one whose does not.
  auto seedFor = [](bool plays) {
    // The probe repeats the component's draws in their order, first the float for the timer and
    // then the integer. A result of 0, 1 or 2 picks one of the three spots and a higher one picks
    // none. If the component drew in another order, the seeds found here would no longer fit.
    for (uint64_t seed = 1;; ++seed) {
      RandomGenerator probe(seed);
      probe.nextFloat();
      if ((probe.nextIntInRange(0, 10) < 3) == plays) return seed;
    }
  };
  ambient->getRandom() = RandomGenerator(seedFor(true));
  const uint64_t start = ambient->getRandom().getState();
  // The timer runs on frames, which a battle resumed from a save counts otherwise: the battle's
  // shared generator never hears of it.
  const uint64_t shared = RandomGenerator::getGlobal().getState();
  // 9.9 seconds stay just below the limit, and the 0.2 that follow bring the total to 10.1.
  ambient->update(9.9f);
  EXPECT_EQ(ambient->getRandom().getState(), start) << "nothing before ten seconds";
  EXPECT_TRUE(ambient->getActiveSounds().empty());
  ambient->update(0.2f);
  EXPECT_EQ(RandomGenerator::getGlobal().getState(), shared);
  ASSERT_EQ(ambient->getActiveSounds().size(), 1u);
  EXPECT_EQ(ambient->getActiveSounds().front().player->getSoundName(), "fx/spot");
  EXPECT_EQ(ambient->getActiveSounds().front().flags,
            AmbientSoundComponent::kPositional | AmbientSoundComponent::kQuietFloor);
  // The timer starts again at the full 10 and does not take the extra 0.1 off the next wait.
  EXPECT_FLOAT_EQ(ambient->getTimer(), 10) << "the next try ten seconds on";

  ambient->stopAll();
  // Seeded again before each try, since the previous one has used up its draws.
  ambient->getRandom() = RandomGenerator(seedFor(false));
  ambient->update(10);
  EXPECT_TRUE(ambient->getActiveSounds().empty()) << "most draws are silent";
  map->setPanelOpen(true);
  // The seed that played a sound before, so the open panel is the only reason for the silence.
  ambient->getRandom() = RandomGenerator(seedFor(true));
  ambient->update(10);
  EXPECT_TRUE(ambient->getActiveSounds().empty()) << "not while a panel covers the map";
}

TEST_F(AmbientSoundTest, LoopsPauseForTheHumanPlayersTurnEndAndTheComputerLeavesThemAlone) {
  build();
  // Each new player starts with one reference held by this test, given back at the end.
  auto* human = new SidePlayer(false);
  auto* computer = new SidePlayer(true);
  ambient->playSoundAt(viewPoint(0, 0), "soundspots", "fx/loop", AmbientSoundComponent::kLooping, 2);
  ambient->playSound("objectfx", "fx/a", 0);
  ASSERT_EQ(ambient->getActiveSounds().size(), 2u);
  // The pointer is used to the end of the test, which works because the loop is only paused and
  // stays in the list.
  AudioPlayer* loop = ambient->getActiveSounds().front().player;

  send(PlayerMessage(kMsgTurnStarted, 0, 0, computer));
  send(PlayerMessage(kMsgTurnEnded, 0, 0, computer));
  // The computer's turn touches neither the loop nor the one-shot.
  EXPECT_EQ(ambient->getActiveSounds().size(), 2u);
  EXPECT_EQ(loop->getState(), AudioPlayer::kPlaying);

  send(PlayerMessage(kMsgTurnEnded, 0, 0, human));
  ASSERT_EQ(ambient->getActiveSounds().size(), 1u) << "the one-shot fades out and goes";
  EXPECT_EQ(loop->getState(), AudioPlayer::kPaused);
  // The same player resumes; no second loop is started.
  send(PlayerMessage(kMsgTurnStarted, 0, 0, human));
  EXPECT_EQ(loop->getState(), AudioPlayer::kPlaying);
  human->release();
  computer->release();
}

TEST_F(AmbientSoundTest, ADestroyedObjectsSoundPlaysOnWhereItLastStood) {
  build();
  auto* torch = new MapObject();
  torch->init(nullptr);
  map->addMapObject(torch, 100, 60, 0);
  send(MapObjectSoundMessage(kMsgMapObjectSound, torch, "objectfx", "fx/a"));
  ASSERT_EQ(ambient->getActiveSounds().size(), 1u);
  EXPECT_EQ(ambient->getActiveSounds().front().object, torch);
  // Moved after the sound began, so that the place kept can be told from the one where it started.
  torch->setMapPosition(120, 80);
  // The map's reference and the test's own both have to go before the object is destroyed.
  map->removeChild(torch, true);
  torch->release();
  const AmbientSoundComponent::ActiveSound& sound = ambient->getActiveSounds().front();
  // The entry lets go of the object and keeps its last position, so nothing points to freed
  // memory.
  EXPECT_EQ(sound.object, nullptr);
  EXPECT_TRUE(sound.mapPosition.equals(GxPoint(120, 80)));
  // Updating has to work from the stored position now that there is no object to ask.
  ambient->updateSoundPositions();
  EXPECT_EQ(sound.player->getState(), AudioPlayer::kPlaying);
}

}  // namespace
}  // namespace vorrak::test
