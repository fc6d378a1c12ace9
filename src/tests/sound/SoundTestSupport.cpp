/*
 * Sets up and clears away what the sound tests share: encoded files on disk, the engine and the
 * singletons built on it. Sound files are written before the engine and the sound system start,
 * because the system loads its sounds when it is created. Encoding is slow, so results are kept in
 * statics across tests.
 */
#include "SoundTestSupport.h"

#include <map>

namespace vorrak::test {

void GameSoundTest::SetUp() {
  GxSoundTest::SetUp();
  // Half a second, 11025 frames at 22050 a second, encoded once and written under each name below.
  static const std::string tone = gxtest::encodeOggVorbis(gxtest::sineTone(11025, 1, 22050, 440, 0.5f), 1, 22050);
  for (const char* name :
       {"menu/sfx_button_big", "menu/sfx_button_small", "menu/cue_wave_start", "menu/cue_wave_end",
        "menu/sfx_skeleton_skull_1", "menu/sfx_skeleton_skull_2", "menu/sfx_skeleton_skull_3", "menu/sfx_button_huge",
        "menu/sfx_character_select_1", "menu/sfx_rewscreen_countup_gold", "units/vocals/player/voc_player_select_1",
        "bgm/worldmap/cue_map_random_encounter"})
    writeSoundFile(name, tone);
  startEngine();
  engine = zqutil::SoundEngine::getInstance();
  sounds = SoundSystem::getInstance();
  music = BackgroundMusicManager::getInstance();
  bus = GameEventDispatcher::getInstance();
}

void GameSoundTest::TearDown() {
  BackgroundMusicManager::purgeInstance();
  SoundSystem::purgeInstance();
  // Tests seed the global generator; this keeps a fixed seed from reaching the next test.
  RandomGenerator::seedGlobal();
  GxSoundTest::TearDown();
}

void GameSoundTest::writeTrack(const std::string& name, double seconds) {
  constexpr int kRate = 8000;
  // Encoded once per length for the whole test program.
  static std::map<int, std::string> encoded;
  // The frame count is the cache key: 10 seconds give 80000 frames, and tracks of equal length
  // share one encoding whatever their names.
  const int frames = static_cast<int>(seconds * kRate);
  auto found = encoded.find(frames);
  if (found == encoded.end())
    found = encoded.emplace(frames, gxtest::encodeOggVorbis(std::vector<float>(frames), 1, kRate)).first;
  writeSoundFile(name, found->second);
}

std::vector<zqutil::AudioPlayer*> GameSoundTest::playersOf(const std::string& sound) const {
  std::vector<zqutil::AudioPlayer*> players;
  for (zqutil::AudioPlayer* player : engine->getPlayingPlayers())
    if (player->getSoundName() == sound) players.push_back(player);
  return players;
}

float GameSoundTest::seedNextFloat(uint64_t seed) {
  // Two generators from one seed: the second is advanced to learn the value, while the global one
  // still has it ahead.
  RandomGenerator::getGlobal() = RandomGenerator(seed);
  return RandomGenerator(seed).nextFloat();
}

}  // namespace vorrak::test
