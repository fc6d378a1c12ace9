#include "framework/core/audio/OggVorbis.h"

#include <climits>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace zqutil {

namespace {

constexpr int kDecodeBlockValues = 4096;

stb_vorbis* openDecoder(const unsigned char* data, size_t size) {
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return nullptr;
  int error = 0;
  stb_vorbis* decoder = stb_vorbis_open_memory(data, static_cast<int>(size), &error, nullptr);
  if (!decoder) return nullptr;
  const stb_vorbis_info info = stb_vorbis_get_info(decoder);
  if (info.channels < 1 || info.channels > kMaxSoundChannels || info.sample_rate < 1 ||
      info.sample_rate > static_cast<unsigned>(kMaxSoundSampleRate)) {
    stb_vorbis_close(decoder);
    return nullptr;
  }
  return decoder;
}

}  // namespace

bool decodeOggVorbis(const unsigned char* data, size_t size, DecodedSound& sound) {
  sound = DecodedSound();
  std::unique_ptr<OggVorbisStream> stream = OggVorbisStream::open(data, size);
  if (!stream) return false;
  const int channels = stream->getChannels();
  const size_t stated = static_cast<size_t>(stream->getTotalSamples()) * channels;
  if (stated <= kMaxDecodedValues) sound.samples.reserve(stated);
  short block[kDecodeBlockValues];
  for (;;) {
    const int frames = stream->read(block, kDecodeBlockValues);
    if (frames <= 0) break;
    const size_t values = static_cast<size_t>(frames) * channels;
    if (sound.samples.size() + values > kMaxDecodedValues) {
      sound = DecodedSound();
      return false;
    }
    sound.samples.insert(sound.samples.end(), block, block + values);
  }
  sound.channels = channels;
  sound.sampleRate = stream->getSampleRate();
  sound.frames = static_cast<int>(sound.samples.size() / channels);
  return true;
}

std::unique_ptr<OggVorbisStream> OggVorbisStream::open(const unsigned char* data, size_t size) {
  stb_vorbis* decoder = openDecoder(data, size);
  if (!decoder) return nullptr;
  return std::unique_ptr<OggVorbisStream>(new OggVorbisStream(decoder));
}

OggVorbisStream::OggVorbisStream(stb_vorbis* decoder) : m_decoder(decoder) {
  const stb_vorbis_info info = stb_vorbis_get_info(decoder);
  m_channels = info.channels;
  m_sampleRate = static_cast<int>(info.sample_rate);
  const unsigned int total = stb_vorbis_stream_length_in_samples(decoder);
  m_totalSamples = total > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(total);
}

OggVorbisStream::~OggVorbisStream() { stb_vorbis_close(m_decoder); }

int OggVorbisStream::read(short* values, int capacity) {
  const int frames = stb_vorbis_get_samples_short_interleaved(m_decoder, m_channels, values, capacity);
  if (frames <= 0) return 0;
  m_offset += frames;
  return frames;
}

void OggVorbisStream::seekStart() {
  stb_vorbis_seek_start(m_decoder);
  m_offset = 0;
}

}  // namespace zqutil
