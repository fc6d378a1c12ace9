#ifndef ZQUTIL_AUDIO_AUDIOPLAYEROPENALSTREAM_H
#define ZQUTIL_AUDIO_AUDIOPLAYEROPENALSTREAM_H

#include <memory>

#include "framework/core/audio/AudioPlayerOpenAL.h"

namespace zqutil {

class OggVorbisStream;

/// Blocks a stream player keeps queued.
constexpr int kStreamBufferCount = 8;

/// Music: an OpenAL source fed from eight buffers that are refilled, block by block, from the
/// player's own decoder as the source consumes them.
class AudioPlayerOpenALStream : public AudioPlayerOpenALSource {
 public:
  AudioPlayerOpenALStream();
  ~AudioPlayerOpenALStream() override;
  /// Loads the sound and makes the source and buffers; a missing sound does not fail it (the
  /// player then never plays), an OpenAL refusal does.
  bool init(const std::string& poolName, const std::string& soundName) override;
  /// Opens a new decoder and queues the first blocks.
  void play() override;
  void stop() override;
  /// The stream's length; 0 before the first play.
  float getDuration() override;
  /// Refills the blocks played; restarts after an underrun; reports the end when nothing is left.
  void update() override;
  void closeStream() override;

 private:
  unsigned int m_buffers[kStreamBufferCount] = {};
  std::unique_ptr<OggVorbisStream> m_decoder;
};

}  // namespace zqutil

#endif
