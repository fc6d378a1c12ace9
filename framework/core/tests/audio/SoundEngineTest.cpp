/*
 * Exercises the engine as the owner of backends, pools, loaded sounds and players. The usual path
 * is startEngine, createPool, createPlayer and then play on the player, which the pool may refuse.
 * The engine is a singleton shared by whoever asks for it, so tests end it through purgeInstance
 * and look at what is left. Levels are measured on the rendered mix, and one fixture without a
 * setup of its own covers the start without an output device.
 */
#include "framework/core/audio/SoundEngine.h"

#include <gtest/gtest.h>

#include "GxAudioTestSupport.h"
#include "framework/core/ModuleRegistry.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundBackendOpenAL.h"
#include "framework/core/audio/SoundBackendSilent.h"
#include "framework/core/audio/SoundPool.h"
#include "framework/core/audio/SoundResource.h"
#include "platform/linux/GxDirectorCaller.h"

namespace {

using zqutil::AudioPlayer;
using zqutil::SoundEngine;

class SoundEngineTest : public gxtest::GxSoundTest {
 protected:
  void SetUp() override {
    GxSoundTest::SetUp();
    writeTone("menu/click", 22050);
    writeTone("menu/other", 22050, 1, 22050, 660);
    startEngine();
    engine = SoundEngine::getInstance();
    engine->createPool("ui", 3, 1, 22050, 1);
    engine->createPool("music", 2, 0, 22050, 2);
  }
  // Returns null when the engine makes no player; callers that go on to use it check for that or
  // rely on the sound being there.
  AudioPlayer* play(const std::string& pool, const std::string& sound) {
    AudioPlayer* player = engine->createPlayer(pool, sound);
    if (player) player->play();
    return player;
  }
  SoundEngine* engine = nullptr;
};

TEST_F(SoundEngineTest, OpenALServesBothChannelsWithOneBackendAndInstallsTheFrameHook) {
  zqutil::SoundBackend* backend = engine->getBackend(0);
  ASSERT_NE(dynamic_cast<zqutil::SoundBackendOpenAL*>(backend), nullptr);
  EXPECT_EQ(engine->getBackend(1), backend);
  step();
  // One reference per channel entry, nothing else.
  EXPECT_EQ(backend->retainCount(), 2u);
  // The generation is non-zero while an OpenAL backend lives and drops to 0 once the engine is
  // purged.
  EXPECT_NE(zqutil::SoundBackendOpenAL::liveGeneration(), 0u);
  // Initializing again succeeds but keeps the backend and adds no reference.
  EXPECT_TRUE(engine->initialize());
  EXPECT_EQ(engine->getBackend(0), backend);
  EXPECT_EQ(backend->retainCount(), 2u);

  AudioPlayer* player = play("ui", "menu/click");
  ASSERT_NE(player, nullptr);
  gx::GxDirectorCaller* caller = gx::GxDirectorCaller::sharedDirectorCaller();
  caller->setFrameFunc([] {});
  // The tone lasts 1 s, so 1.2 s of output runs past its end.
  render(1.2);
  caller->doCaller();  // the frame driver's hook notices the end ...
  caller->setFrameFunc(nullptr);
  EXPECT_EQ(player->getState(), AudioPlayer::kStopped);
  step();  // ... and the director's queue reports it
  EXPECT_TRUE(engine->getPlayingPlayers().empty());

  SoundEngine::purgeInstance();
  EXPECT_EQ(SoundEngine::existingInstance(), nullptr);
  EXPECT_EQ(zqutil::SoundBackendOpenAL::liveGeneration(), 0u);
  // Purging without an instance is allowed.
  SoundEngine::purgeInstance();
}

TEST_F(SoundEngineTest, PoolsKeepTheirFirstDefinition) {
  zqutil::SoundPool* ui = engine->getSoundPool("ui");
  ASSERT_NE(ui, nullptr);
  // The name decides: asking again with other settings returns the existing pool, which keeps its
  // 3 players and channel 1.
  EXPECT_EQ(engine->createPool("ui", 9, 0, 44100, 2), ui);
  EXPECT_EQ(ui->getMaxPlayers(), 3);
  EXPECT_EQ(ui->getChannel(), 1);
  // Channels are 0 and 1. A pool for channel 2 is refused and its name does not appear in the
  // list.
  EXPECT_EQ(engine->createPool("bad channel", 1, 2, 22050, 1), nullptr);
  EXPECT_EQ(engine->getPoolNames(), (std::set<std::string>{"music", "ui"}));
  EXPECT_EQ(engine->getSoundPool("none"), nullptr);
  EXPECT_EQ(engine->createPlayer("none", "menu/click"), nullptr);
  // Loading into an unknown pool does nothing and does not create the pool.
  engine->loadSound("none", "menu/click");
  EXPECT_TRUE(engine->getLoadedSoundNames("none").empty());
}

TEST_F(SoundEngineTest, LoadingRegistersOnceAndAFailedLoadNothing) {
  engine->loadSound("ui", "menu/click");
  zqutil::SoundResource* resource = engine->getSoundResource("ui", "menu/click");
  ASSERT_NE(resource, nullptr);
  // Loading again keeps the same resource object, so pointers taken earlier still match.
  engine->loadSound("ui", "menu/click");
  EXPECT_EQ(engine->getSoundResource("ui", "menu/click"), resource);
  const std::string log = gxtest::captureStdout([&] { engine->loadSound("ui", "menu/missing"); });
  EXPECT_NE(log.find("ZQAUDIO: unable to load file: menu/missing"), std::string::npos);
  EXPECT_EQ(engine->getLoadedSoundNames("ui"), std::set<std::string>{"menu/click"});
  // The same sound in another pool is a resource of its own.
  engine->loadSound("music", "menu/click");
  EXPECT_NE(engine->getSoundResource("music", "menu/click"), resource);
}

TEST_F(SoundEngineTest, VolumesAreClampedAndReachPlayingPlayers) {
  // Values are held to 0..1, so 1.7 is stored as 1 and -0.2 as 0. Channel 5 does not exist: the
  // setting is ignored and reading it gives 0.
  const struct {
    int channel;
    float value, stored;
  } cases[] = {{0, 1.7f, 1.0f}, {1, -0.2f, 0.0f}, {1, 0.3f, 0.3f}, {5, 0.5f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    engine->setVolume(c.channel, c.value);
    EXPECT_FLOAT_EQ(engine->getVolume(c.channel), c.stored);
  }
  // The table leaves channel 1 at 0.3; the reference level below needs full volume.
  engine->setVolume(1, 1.0f);
  play("ui", "menu/click");
  const float full = render(0.1).loudest();
  engine->setVolume(1, 0.25f);
  render(0.05);  // the gain change settles
  // The level is compared as a share of the full one, so a quarter of the volume must give 0.23 to
  // 0.27.
  EXPECT_NEAR(render(0.1).loudest() / full, 0.25f, 0.02f);
}

TEST_F(SoundEngineTest, UnloadStopsTheFirstPlayerOfTheSoundOnly) {
  // Three players fill the "ui" pool; the two of the same sound show which of them the unload
  // picks.
  AudioPlayer* first = play("ui", "menu/click");
  AudioPlayer* second = play("ui", "menu/click");
  AudioPlayer* other = play("ui", "menu/other");
  ASSERT_TRUE(first && second && other);
  // Both are examined after the unload, so the test keeps them alive itself.
  first->retain();
  second->retain();
  engine->unloadSound("ui", "menu/click");
  EXPECT_EQ(first->getState(), AudioPlayer::kStopped);
  EXPECT_EQ(second->getState(), AudioPlayer::kPlaying);
  EXPECT_EQ(other->getState(), AudioPlayer::kPlaying);
  // The pool forgets the sound at once, although a player is still using it.
  EXPECT_EQ(engine->getSoundResource("ui", "menu/click"), nullptr);
  // The playing player keeps its resource and still sounds.
  ASSERT_NE(second->getResource(), nullptr);
  EXPECT_GT(render(0.1).loudest(), 0.05f);
  // Of the three players one was stopped, which gives its place back to the pool.
  EXPECT_EQ(engine->getSoundPool("ui")->getPlayingCount(), 2);
  first->release();
  second->release();
}

TEST_F(SoundEngineTest, PauseAllResumesOnlyWhatPlayedAndForgetsWhatWasUnloaded) {
  AudioPlayer* click = play("ui", "menu/click");
  AudioPlayer* other = play("ui", "menu/other");
  AudioPlayer* paused = play("ui", "menu/other");
  // Paused by hand before pauseAll, so resumeAll must not start it.
  paused->pause();
  engine->pauseAll();
  render(0.05);
  EXPECT_LT(render(0.1).loudest(), 1e-4f);
  EXPECT_EQ(click->getState(), AudioPlayer::kPaused);

  // The unload falls between pause and resume. It stops the player that pauseAll had noted, and
  // resumeAll must not bring it back.
  engine->unloadSound("ui", "menu/click");
  engine->resumeAll();
  EXPECT_EQ(click->getState(), AudioPlayer::kStopped);
  EXPECT_EQ(other->getState(), AudioPlayer::kPlaying);
  EXPECT_EQ(paused->getState(), AudioPlayer::kPaused);
  EXPECT_GT(render(0.1).loudest(), 0.05f);
}

TEST_F(SoundEngineTest, UnloadingAPoolStopsItsPlayersAndDropsItsSounds) {
  AudioPlayer* player = play("ui", "menu/click");
  // The reference lets the player outlive its pool, so that playing without one can be tried.
  player->retain();
  engine->unloadPool("ui");
  EXPECT_EQ(engine->getSoundPool("ui"), nullptr);
  EXPECT_EQ(player->getState(), AudioPlayer::kStopped);
  EXPECT_TRUE(engine->getPlayingPlayers().empty());
  EXPECT_TRUE(engine->getLoadedSoundNames("ui").empty());
  player->play();  // its pool is gone: nothing happens
  EXPECT_EQ(player->getState(), AudioPlayer::kStopped);
  player->release();
}

TEST_F(SoundEngineTest, PurgingStopsEverythingAndIsRepeatable) {
  AudioPlayer* player = play("music", "menu/click");
  ASSERT_NE(player, nullptr);
  // Keeps the player usable after the engine that made it is gone.
  player->retain();
  SoundEngine::purgeInstance();
  EXPECT_EQ(player->getState(), AudioPlayer::kStopped);
  // The player outlives the engine; its OpenAL names are left alone.
  player->stop();
  player->play();
  player->release();
  SoundEngine::purgeInstance();
}

TEST(SoundEngineModuleTest, TheEngineIsListedAmongTheFrameworkModulesOnce) {
  zqutil::SoundEngine::registerModuleRecord();
  // The second call must not add a second record, whether or not the first one found the record
  // already there.
  zqutil::SoundEngine::registerModuleRecord();
  int found = 0;
  for (const zqinternal::ModuleInfo* record : zqinternal::ModuleRegistry::getModules()) {
    // The registry may list other modules as well, so the records are picked by name and counted.
    if (record->name != "SoundBackend-NullSound") continue;
    ++found;
    EXPECT_EQ(record->version, "1.0.0");
    EXPECT_EQ(record->disclaimer, "");
  }
  EXPECT_EQ(found, 1);
}

// Has no setup of its own, because the engine has to start inside the test for its log line to be
// captured.
class SoundEngineFallbackTest : public gxtest::GxSoundTest {};

TEST_F(SoundEngineFallbackTest, NoDeviceLeavesBothChannelsOnTheSilentBackend) {
  const std::string log = gxtest::captureStdout([&] { startEngine(true); });
  EXPECT_NE(log.find("Failed to open OpenAL default device"), std::string::npos);
  SoundEngine* engine = SoundEngine::getInstance();
  auto* backend = dynamic_cast<zqutil::SoundBackendSilent*>(engine->getBackend(0));
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(engine->getBackend(1), backend);
  step();
  // The silent backend is shared like the OpenAL one, with one reference for each of the two
  // channels.
  EXPECT_EQ(backend->retainCount(), 2u);
  EXPECT_EQ(zqutil::SoundBackendOpenAL::liveGeneration(), 0u);
}

}  // namespace
