/*
 * Checks the rendered Ogg Vorbis files in the resource folder against the names the game asks for.
 * The fixture puts that folder at the head of the search path before the engine starts. The tests
 * then take their names from the sound table and from the track lists of two music components, and
 * decode the matching files straight from disk to judge channels, rate, length and loudness.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "GxAudioTestSupport.h"
#include "files/GxFileUtils.h"
#include "framework/core/audio/OggVorbis.h"
#include "framework/core/audio/SoundEngine.h"
#include "nodes/GxNode.h"
#include "sound/BackgroundMusicManager.h"
#include "sound/SoundSystem.h"
#include "sound/UpgradeMusicComponent.h"
#include "worldmap/WorldMapMusicComponent.h"

namespace vorrak::test {
namespace {

// The game's own sounds, as the build renders them into the resource folder.
class SoundContentTest : public gxtest::GxSoundTest {
 protected:
  void SetUp() override {
    GxSoundTest::SetUp();
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), VORRAK_RESOURCE_DIR "/");
    files->setSearchPaths(paths);
    // Lookups cached under the old search order would otherwise still answer, so this comes after
    // the new paths and before the engine starts.
    files->purgeCachedEntries();
    startEngine();
  }
  void TearDown() override {
    SoundSystem::purgeInstance();
    GxSoundTest::TearDown();
  }
  // Reads the file past the engine. A missing file gives empty bytes, which shows up as a failed
  // decode under its name; the failure is not fatal, so the caller's checks still run.
  static zqutil::DecodedSound decode(const std::string& name) {
    std::ifstream file(std::string(VORRAK_RESOURCE_DIR "/sounds/") + name + ".ogg", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    zqutil::DecodedSound sound;
    EXPECT_TRUE(zqutil::decodeOggVorbis(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sound))
        << name;
    return sound;
  }
};

TEST_F(SoundContentTest, EverySoundOfTheTableLoadsAsAMonoEffect) {
  SoundSystem* sounds = SoundSystem::getInstance();
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  for (const auto& [name, pool] : sounds->getSoundTable()) {
    SCOPED_TRACE(name);
    EXPECT_NE(engine->getSoundResource(pool, name), nullptr);
    const zqutil::DecodedSound sound = decode(name);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.sampleRate, 22050);
    // Integer division: more than 1102 frames, about a twentieth of a second, and under 66150,
    // three seconds.
    EXPECT_GT(sound.frames, 22050 / 20);
    EXPECT_LT(sound.frames, 3 * 22050);
  }
}

TEST_F(SoundContentTest, EveryTrackOfTheMusicComponentsIsStereoMusic) {
  gx::GxNode* node = gx::GxNode::create();
  std::vector<std::string> tracks = WorldMapMusicComponent::create(node)->getTrackList();
  for (const std::string& track : UpgradeMusicComponent::create(node)->getTrackList()) tracks.push_back(track);
  tracks.push_back("bgm/worldmap/cue_map_journey_begins");
  tracks.push_back("bgm/worldmap/cue_map_random_encounter");
  for (const std::string& track : tracks) {
    SCOPED_TRACE(track);
    const zqutil::DecodedSound sound = decode(track);
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sampleRate, 22050);
    EXPECT_GT(sound.frames, 5 * 22050);
    int loud = 0;
    // A sample beyond 3000 either way, about 9% of a short's range, counts as loud; a silent track
    // has none and fails.
    for (short value : sound.samples) loud += value > 3000 || value < -3000;
    EXPECT_GT(loud, 1000);
  }
}

}  // namespace
}  // namespace vorrak::test
