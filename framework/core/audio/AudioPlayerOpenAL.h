#ifndef ZQUTIL_AUDIO_AUDIOPLAYEROPENAL_H
#define ZQUTIL_AUDIO_AUDIOPLAYEROPENAL_H

#include "framework/core/audio/AudioPlayer.h"

namespace zqutil {

/// Pan as an OpenAL source position on the unit circle around the listener: left (-1, 0, 0)
/// at -1, (0, 0, 1) at 0, right (1, 0, 0) at +1.
void panPosition(float pan, float position[3]);

/// What both OpenAL players share: a source of the live context, its gain and its position.
class AudioPlayerOpenALSource : public AudioPlayer {
 public:
  void pause() override;
  void resume() override;
  void setVolume(float value) override;
  void setPan(float value) override;
  void onFinished() override;

 protected:
  /// The source, when it belongs to the live OpenAL context.
  bool hasSource() const;

  unsigned int m_source = 0;
  unsigned int m_generation = 0;
  float m_effectiveGain = 0;
};

/// A sound effect: one OpenAL source over the resource's shared buffer.
class AudioPlayerOpenAL : public AudioPlayerOpenALSource {
 public:
  ~AudioPlayerOpenAL() override;
  /// Loads the sound; fails without a resource or when OpenAL refuses the source.
  bool init(const std::string& poolName, const std::string& soundName) override;
  void play() override;
  void stop() override;
  /// From the buffer's size and format; 0 without a source.
  float getDuration() override;
  /// Reports the end once the source stopped by itself; a looping source never does.
  void update() override;
};

}  // namespace zqutil

#endif
