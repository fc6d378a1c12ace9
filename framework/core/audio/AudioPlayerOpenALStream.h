#ifndef ZQUTIL_AUDIO_AUDIOPLAYEROPENALSTREAM_H
#define ZQUTIL_AUDIO_AUDIOPLAYEROPENALSTREAM_H

#include <memory>

#include "framework/core/audio/AudioPlayer.h"

namespace zqutil {

class OggVorbisStream;

/// Blocks a stream player keeps queued.
constexpr int kStreamBufferCount = 8;

/// Music: an OpenAL source fed from eight buffers that are refilled, block by block, from the
/// player's own decoder as the source consumes them.
class AudioPlayerOpenALStream : public AudioPlayer {
 public:
  AudioPlayerOpenALStream();
  ~AudioPlayerOpenALStream() override;
  /// Loads the sound and makes the source and buffers; a missing sound does not fail it (the
  /// player then never plays), an OpenAL refusal does.
  bool init(const std::string& poolName, const std::string& soundName) override;
  /// Opens a new decoder and queues the first blocks.
  void play() override;
  void pause() override;
  void resume() override;
  void stop() override;
  /// The stream's length; 0 before the first play.
  float getDuration() override;
  void setVolume(float value) override;
  void setPan(float value) override;
  void onFinished() override;
  /// Refills the blocks played; restarts after an underrun; reports the end when nothing is left.
  void update() override;
  void closeStream() override;

 private:
  bool hasSource() const;

  unsigned int m_source = 0;
  unsigned int m_buffers[kStreamBufferCount] = {};
  unsigned int m_generation = 0;
  float m_effectiveGain = 0;
  std::unique_ptr<OggVorbisStream> m_decoder;
};

}  // namespace zqutil

#endif
