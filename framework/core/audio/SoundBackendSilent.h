#ifndef ZQUTIL_AUDIO_SOUNDBACKENDSILENT_H
#define ZQUTIL_AUDIO_SOUNDBACKENDSILENT_H

#include "framework/core/audio/SoundBackend.h"

namespace zqutil {

/// The fallback when no OpenAL device opens (no sound card, a server): nothing is heard, but
/// players keep time on the framework's main queue, so they know their durations, loop, pause
/// and send their end notices when the sound would have ended.
class SoundBackendSilent : public SoundBackend {
 public:
  static SoundBackendSilent* create();
  /// Always true; makes sure the frame driver drains the main queue the players' timers run on.
  bool init() override;
  /// An AudioPlayerSilent for every pool.
  AudioPlayer* createPlayer(const std::string& poolName, const std::string& soundName) override;
  SoundResource* createResource(const std::string& poolName, const std::string& soundName) override;
};

}  // namespace zqutil

#endif
