#ifndef VORRAK_TESTS_SCENES_UISOUNDRECORDER_H
#define VORRAK_TESTS_SCENES_UISOUNDRECORDER_H

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "scenes/LevelEndScene.h"

namespace vorrak::test {

/// The sound engine with the reward screens' sounds loaded into its "ui" pool, as the battle's
/// loading scene leaves it, and a record of every player that starts: poll after each frame.
/// The engine is purged when the recorder goes.
class UiSoundRecorder {
 public:
  UiSoundRecorder() {
    zqutil::SoundEngine::purgeInstance();
    zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
    engine->initialize();
    engine->createPool("ui", 8, zqutil::kEffectsChannel, 22050, 1);
    for (const std::string& sound : LevelEndScene::getPreloadSounds()) engine->loadSound("ui", sound);
  }
  ~UiSoundRecorder() {
    zqutil::SoundEngine::purgeInstance();
    for (zqutil::AudioPlayer* player : m_seen) player->release();
  }
  UiSoundRecorder(const UiSoundRecorder&) = delete;
  UiSoundRecorder& operator=(const UiSoundRecorder&) = delete;

  /// Notes the players that started since the last poll, at `seconds`. Each is held, so that a
  /// new player never takes the place of one that has finished.
  void poll(double seconds) {
    for (zqutil::AudioPlayer* player : zqutil::SoundEngine::getInstance()->getPlayingPlayers()) {
      if (!m_seen.insert(player).second) continue;
      player->retain();
      started.emplace_back(seconds, player->getPoolName() + ":" + player->getSoundName());
    }
  }
  /// "pool:sound" of every player started so far, with the time of the poll that saw it.
  std::vector<std::pair<double, std::string>> started;

 private:
  std::set<zqutil::AudioPlayer*> m_seen;
};

}  // namespace vorrak::test

#endif
