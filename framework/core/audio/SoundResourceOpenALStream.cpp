/*
 * Keeps a music file compressed in memory and decodes it block by block into the OpenAL buffers it
 * is handed. Playback position lives in the decoder, so openDecoder comes first and its result is
 * passed to each fillBuffer call.
 */
#include "framework/core/audio/SoundResourceOpenALStream.h"

#include <AL/al.h>

#include "base/GxLog.h"
#include "framework/core/audio/OggVorbis.h"

namespace zqutil {

bool SoundResourceOpenALStream::init(const std::string& poolName, const std::string& soundName) {
  SoundResource::init(poolName, soundName);
  SoundFileData file;
  if (!readSoundFile(soundName, file)) return false;
  m_fileData = std::move(file.bytes);
  m_fileSize = file.size;
  // Without a decoder a player would have nothing to fill its buffers from.
  if (!OggVorbisStream::open(m_fileData.get(), m_fileSize)) {
    gx::engineLog("ZQAUDIO: not a playable Ogg Vorbis file: %s", soundName.c_str());
    return false;
  }
  return true;
}

std::unique_ptr<OggVorbisStream> SoundResourceOpenALStream::openDecoder() {
  std::unique_ptr<OggVorbisStream> decoder = OggVorbisStream::open(m_fileData.get(), m_fileSize);
  if (!decoder) return nullptr;
  m_totalSamples = decoder->getTotalSamples();
  // Divided as double, so fractions of a second survive: 66150 samples at 44100 Hz give 1.5.
  m_duration = static_cast<float>(static_cast<double>(m_totalSamples) / decoder->getSampleRate());
  return decoder;
}

int SoundResourceOpenALStream::fillBuffer(OggVorbisStream* decoder, unsigned int buffer, bool looping) {
  if (!decoder) return 0;
  const int channels = decoder->getChannels();
  short values[kStreamBlockValues];
  // The request is trimmed to whole frames: stereo asks for all 8192 values, while three channels
  // would ask for 8190.
  const int frames = decoder->read(values, kStreamBlockValues - kStreamBlockValues % channels);
  // Needs the length openDecoder stored; while that is 0, a looping stream does not rewind.
  if (looping && m_totalSamples > 0 && decoder->getSampleOffset() >= m_totalSamples) decoder->seekStart();
  // With nothing decoded the buffer keeps its old content, and the caller learns of it from the 0.
  if (frames > 0) {
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, values,
                 static_cast<ALsizei>(frames * channels * sizeof(short)), decoder->getSampleRate());
  }
  return frames;
}

}  // namespace zqutil
