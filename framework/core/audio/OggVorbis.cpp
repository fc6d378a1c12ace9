/*
 * Decodes Ogg Vorbis held in memory with vorbisfile. The callbacks at the top present a Source as
 * a file, OggVorbisStream::open checks the format and keeps the first section's channels and rate,
 * and read delivers interleaved 16-bit samples until m_ended is set. decodeOggVorbis runs such a
 * stream to its end and collects the samples; a streaming caller uses read and seekStart itself.
 */
#include "framework/core/audio/OggVorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace zqutil {

namespace {

constexpr int kDecodeBlockValues = 4096;
// A damaged stretch reads as a run of gaps; after this many in a row the stream ends.
constexpr int kMaxGapsInARow = 64;

// Follows fread: it hands out whole items only and answers their number. With 1000 bytes left and
// 8500 one-byte items asked for, it gives 1000, then 0 for the end.
size_t readSource(void* out, size_t size, size_t count, void* source) {
  auto* bytes = static_cast<OggVorbisStream::Source*>(source);
  if (size == 0) return 0;
  const size_t wanted = std::min(count, (bytes->size - bytes->position) / size);
  std::memcpy(out, bytes->data + bytes->position, wanted * size);
  bytes->position += wanted * size;
  return wanted;
}

int seekSource(void* source, ogg_int64_t offset, int whence) {
  auto* bytes = static_cast<OggVorbisStream::Source*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR)
    base = static_cast<ogg_int64_t>(bytes->position);
  else if (whence == SEEK_END)
    base = static_cast<ogg_int64_t>(bytes->size);
  else if (whence != SEEK_SET)
    return -1;
  const ogg_int64_t target = base + offset;
  // The end itself is a valid target, since vorbisfile seeks there to learn the length.
  if (target < 0 || target > static_cast<ogg_int64_t>(bytes->size)) return -1;
  bytes->position = static_cast<size_t>(target);
  return 0;
}

long tellSource(void* source) { return static_cast<long>(static_cast<OggVorbisStream::Source*>(source)->position); }

// There is no close callback, because the bytes belong to the caller.
const ov_callbacks kMemoryCallbacks = {readSource, seekSource, nullptr, tellSource};

bool isSupported(const vorbis_info* info) {
  return info && info->channels >= 1 && info->channels <= kMaxSoundChannels && info->rate >= 1 &&
         info->rate <= kMaxSoundSampleRate;
}

}  // namespace

bool decodeOggVorbis(const unsigned char* data, size_t size, DecodedSound& sound) {
  sound = DecodedSound();
  std::unique_ptr<OggVorbisStream> stream = OggVorbisStream::open(data, size);
  if (!stream) return false;
  const int channels = stream->getChannels();
  // The stated length only sizes the reservation; the limit is enforced below on the values really
  // decoded.
  const size_t stated = static_cast<size_t>(stream->getTotalSamples()) * channels;
  if (stated <= kMaxDecodedValues) sound.samples.reserve(stated);
  short block[kDecodeBlockValues];
  while (const int frames = stream->read(block, kDecodeBlockValues)) {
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
  if (!data || size == 0) return nullptr;
  std::unique_ptr<OggVorbisStream> stream(new OggVorbisStream());
  stream->m_source = Source{data, size, 0};
  auto file = std::make_unique<OggVorbis_File>();
  // vorbisfile keeps the address of m_source, which holds because the stream lives on the heap and
  // cannot be copied. m_file is set only after success, so the destructor never clears a file that
  // failed to open.
  if (ov_open_callbacks(&stream->m_source, file.get(), nullptr, 0, kMemoryCallbacks) != 0) return nullptr;
  stream->m_file = std::move(file);
  const vorbis_info* info = ov_info(stream->m_file.get(), -1);
  if (!isSupported(info)) return nullptr;
  stream->m_channels = info->channels;
  stream->m_sampleRate = static_cast<int>(info->rate);
  const ogg_int64_t total = ov_pcm_total(stream->m_file.get(), -1);
  stream->m_totalSamples = total < 0 ? 0 : static_cast<int>(std::min<ogg_int64_t>(total, INT_MAX));
  return stream;
}

OggVorbisStream::~OggVorbisStream() {
  if (m_file) ov_clear(m_file.get());
}

int OggVorbisStream::read(short* values, int capacity) {
  // Whole frames only: a capacity of 4095 in stereo becomes 4094.
  const int wanted = capacity - capacity % m_channels;
  int filled = 0;
  int gaps = 0;
  while (!m_ended && filled < wanted) {
    int section = 0;
    // One call may return far less than asked, hence the loop. The arguments ask for
    // little-endian, 2-byte, signed samples.
    const long bytes = ov_read(m_file.get(), reinterpret_cast<char*>(values + filled),
                               (wanted - filled) * static_cast<int>(sizeof(short)), 0, 2, 1, &section);
    if (bytes == OV_HOLE && ++gaps <= kMaxGapsInARow) continue;
    const vorbis_info* info = bytes > 0 ? ov_info(m_file.get(), section) : nullptr;
    // A chained file may switch format; this decoder keeps the first one.
    if (!info || info->channels != m_channels || info->rate != m_sampleRate) {
      // End of file and errors also come here, with info null. Samples just decoded in another
      // format are not counted in filled.
      m_ended = true;
      break;
    }
    gaps = 0;
    // Bytes to values: 4096 bytes are 2048 values, or 1024 stereo frames.
    filled += static_cast<int>(bytes / static_cast<long>(sizeof(short)));
  }
  const int frames = filled / m_channels;
  m_offset += frames;
  return frames;
}

void OggVorbisStream::seekStart() {
  m_offset = 0;
  // The raw seek is tried only when the sample-exact one fails; if either works, a stream that had
  // ended can be read again.
  m_ended = ov_pcm_seek(m_file.get(), 0) != 0 && ov_raw_seek(m_file.get(), 0) != 0;
}

}  // namespace zqutil
