#ifndef VORRAK_TESTS_SOUND_SOUNDTESTSUPPORT_H
#define VORRAK_TESTS_SOUND_SOUNDTESTSUPPORT_H

#include <string>
#include <vector>

#include "GxAudioTestSupport.h"
#include "core/GameEventDispatcher.h"
#include "core/RandomGenerator.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "sound/BackgroundMusicManager.h"
#include "sound/SoundSystem.h"

namespace vorrak::test {

/// The game's sound table on real sound (OpenAL's loopback device), every interface sound a
/// short tone; music tracks are written by the tests with the lengths they need (silent, so
/// long ones encode fast). The music manager is emptied and the sound system purged after
/// each test.
class GameSoundTest : public gxtest::GxSoundTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// A silent music track of `seconds`.
  void writeTrack(const std::string& name, double seconds);
  /// The players of the engine's playing list that play `sound`.
  std::vector<zqutil::AudioPlayer*> playersOf(const std::string& sound) const;
  /// Seeds the global generator and answers the value its next nextFloat will give.
  float seedNextFloat(uint64_t seed);

  zqutil::SoundEngine* engine = nullptr;
  SoundSystem* sounds = nullptr;
  BackgroundMusicManager* music = nullptr;
  GameEventDispatcher* bus = nullptr;
};

}  // namespace vorrak::test

#endif
