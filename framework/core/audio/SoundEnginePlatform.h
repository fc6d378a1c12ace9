#ifndef ZQUTIL_AUDIO_SOUNDENGINEPLATFORM_H
#define ZQUTIL_AUDIO_SOUNDENGINEPLATFORM_H

#include "framework/core/audio/SoundEngine.h"

namespace zqutil {

/// The engine that is instantiated: pools, sounds and players come from the channel's backend.
class SoundEnginePlatform : public SoundEngine {
 public:
  AudioPlayer* createPlayer(const std::string& poolName, const std::string& soundName) override;
  SoundPool* createPool(const std::string& name, int maxPlayers, int channel, int sampleRate,
                        int channelCount) override;
  void loadSound(const std::string& poolName, const std::string& soundName) override;

 private:
  friend class SoundEngine;
  SoundEnginePlatform() = default;
  /// The backend of the pool's channel, or null.
  SoundBackend* backendForPool(const std::string& poolName) const;
};

}  // namespace zqutil

#endif
