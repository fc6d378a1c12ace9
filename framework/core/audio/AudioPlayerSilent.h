#ifndef ZQUTIL_AUDIO_AUDIOPLAYERSILENT_H
#define ZQUTIL_AUDIO_AUDIOPLAYERSILENT_H

#include "framework/core/audio/AudioPlayer.h"

namespace zqutil {

/// A player of the silent backend: plays nothing, but keeps the sound's time on the
/// framework's main queue (zqplatform::MainDispatchQueue) and reports the end when the sound
/// would have ended. A looping player never ends. It stays playing until its end notice has run.
class AudioPlayerSilent : public AudioPlayer {
 public:
  ~AudioPlayerSilent() override;
  /// Loads the sound; succeeds without it too (such a player never plays).
  bool init(const std::string& poolName, const std::string& soundName) override;
  void play() override;
  void pause() override;
  void resume() override;
  /// Rewinds to the start.
  void stop() override;
  float getDuration() override { return m_duration; }
  void setVolume(float value) override;

  /// Seconds into the sound.
  double getCurrentTime() const;
  /// The volume the platform player would be handed: own volume times the channel's.
  float getEffectiveVolume() const { return m_effectiveVolume; }

 private:
  /// Starts the clock; schedules the end unless looping.
  void startClock();
  /// Stops the clock, keeping the time played.
  void stopClock();
  void onClockEnded();

  bool m_hasSound = false;
  float m_duration = 0;
  float m_effectiveVolume = 0;
  bool m_clockLooping = false;
  double m_playedBefore = 0;  ///< seconds played before the clock last started
  double m_startedAt = -1;    ///< main-queue time of the last start; negative while stopped
  int m_endTimer = 0;
};

}  // namespace zqutil

#endif
