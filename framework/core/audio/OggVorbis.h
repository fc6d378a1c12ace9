#ifndef ZQUTIL_AUDIO_OGGVORBIS_H
#define ZQUTIL_AUDIO_OGGVORBIS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct OggVorbis_File;

namespace zqutil {

/// Most channels a sound may have: mono or stereo; other files are refused.
constexpr int kMaxSoundChannels = 2;
/// Sample rates outside 1 Hz to this are refused as damaged.
constexpr int kMaxSoundSampleRate = 192000;
/// Most values a whole decode may yield (64 MiB of samples); effects last seconds.
constexpr size_t kMaxDecodedValues = size_t{32} << 20;

/// A whole sound decoded to interleaved signed 16-bit samples.
struct DecodedSound {
  int channels = 0;
  int sampleRate = 0;
  int frames = 0;  ///< samples per channel
  std::vector<short> samples;
};

/// Decodes a whole Ogg Vorbis file from memory. False for bytes that are not Ogg Vorbis, for
/// more than two channels, a sample rate out of range, or more than kMaxDecodedValues.
bool decodeOggVorbis(const unsigned char* data, size_t size, DecodedSound& sound);

/// An Ogg Vorbis decoder over bytes the caller keeps alive; closed on destruction.
class OggVorbisStream {
 public:
  /// Null for bytes that are not Ogg Vorbis or that are refused (see decodeOggVorbis).
  static std::unique_ptr<OggVorbisStream> open(const unsigned char* data, size_t size);
  ~OggVorbisStream();
  OggVorbisStream(const OggVorbisStream&) = delete;
  OggVorbisStream& operator=(const OggVorbisStream&) = delete;

  int getChannels() const { return m_channels; }
  int getSampleRate() const { return m_sampleRate; }
  /// Samples per channel as the file states them; 0 when it does not say.
  int getTotalSamples() const { return m_totalSamples; }
  /// Samples per channel decoded since the start.
  int64_t getSampleOffset() const { return m_offset; }
  /// Decodes up to `capacity` interleaved values; answers the samples per channel written,
  /// 0 at the end. Decoding ends where the file is damaged beyond a gap or changes format.
  int read(short* values, int capacity);
  void seekStart();

  /// The bytes being decoded and the read position in them.
  struct Source {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t position = 0;
  };

 private:
  OggVorbisStream() = default;

  Source m_source;
  std::unique_ptr<OggVorbis_File> m_file;
  bool m_ended = false;
  int m_channels = 0;
  int m_sampleRate = 0;
  int m_totalSamples = 0;
  int64_t m_offset = 0;
};

}  // namespace zqutil

#endif
