#ifndef ZQUTIL_AUDIO_SOUNDRESOURCEOPENALSTREAM_H
#define ZQUTIL_AUDIO_SOUNDRESOURCEOPENALSTREAM_H

#include <cstdint>
#include <memory>

#include "framework/core/audio/SoundResource.h"

namespace zqutil {

class OggVorbisStream;

/// Most 16-bit values one streamed block holds.
constexpr int kStreamBlockValues = 8192;

/// Music: the compressed file kept in memory, decoded in blocks while a player streams it.
class SoundResourceOpenALStream : public SoundResource {
 public:
  /// Reads the file and checks that it opens as Ogg Vorbis; a file that does not is refused
  /// with one log line. A missing file fails silently.
  bool init(const std::string& poolName, const std::string& soundName) override;

  /// A new decoder over the file (the caller owns it), or null; sets the length and duration.
  std::unique_ptr<OggVorbisStream> openDecoder();
  /// Decodes one block into the OpenAL buffer; answers the samples per channel written, 0 at
  /// the end of a stream that does not loop. A looping stream rewinds right after the read
  /// that reached its end.
  int fillBuffer(OggVorbisStream* decoder, unsigned int buffer, bool looping);
  /// Seconds; 0 until a decoder was opened.
  float getDuration() const { return m_duration; }
  int getTotalSamples() const { return m_totalSamples; }

 private:
  std::unique_ptr<unsigned char[]> m_fileData;
  uint64_t m_fileSize = 0;
  int m_totalSamples = 0;
  float m_duration = 0;
};

}  // namespace zqutil

#endif
