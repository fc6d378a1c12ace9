#ifndef ZQUTIL_AUDIO_SOUNDRESOURCESILENT_H
#define ZQUTIL_AUDIO_SOUNDRESOURCESILENT_H

#include "framework/core/audio/SoundResource.h"

namespace zqutil {

/// What the silent backend needs of a sound file: its length, read from the Ogg Vorbis headers.
class SoundResourceSilent : public SoundResource {
 public:
  /// Logs and fails for a missing, empty or damaged file.
  bool init(const std::string& poolName, const std::string& soundName) override;

  float getDuration() const { return m_duration; }

 private:
  float m_duration = 0;
};

}  // namespace zqutil

#endif
