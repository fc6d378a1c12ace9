/*
 * Turns a sound file into one filled OpenAL buffer: read, decode, allocate, upload, with each
 * failure logged and ending the load.
 */
#include "framework/core/audio/SoundResourceOpenAL.h"

#include <AL/al.h>

#include "base/GxLog.h"
#include "framework/core/audio/OggVorbis.h"
#include "framework/core/audio/SoundBackendOpenAL.h"

namespace zqutil {

SoundResourceOpenAL::~SoundResourceOpenAL() {
  // A buffer number means something only in the backend generation that made it; in a later one it
  // could name another sound's buffer.
  if (m_buffer != 0 && m_generation == SoundBackendOpenAL::liveGeneration()) alDeleteBuffers(1, &m_buffer);
}

bool SoundResourceOpenAL::init(const std::string& poolName, const std::string& soundName) {
  SoundResource::init(poolName, soundName);
  DecodedSound sound;
  {
    // This block frees the compressed bytes before the upload.
    SoundFileData file;
    if (!readSoundFile(soundName, file)) {
      gx::engineLog("ZQAUDIO: unable to load file: %s", soundName.c_str());
      return false;
    }
    if (!decodeOggVorbis(file.bytes.get(), file.size, sound)) {
      gx::engineLog("ZQAUDIO: not a playable Ogg Vorbis file: %s", soundName.c_str());
      return false;
    }
  }
  // Clears an error left by earlier calls, so the next check reports only alGenBuffers.
  takeOpenALError();
  alGenBuffers(1, &m_buffer);
  if (int error = takeOpenALError()) {
    gx::engineLog("Cannot allocate OpenAL buffer for sound %s (Error: %X)", soundName.c_str(), error);
    m_buffer = 0;
    return false;
  }
  // Recorded before the upload, so the destructor also deletes the buffer when the upload fails.
  m_generation = SoundBackendOpenAL::liveGeneration();
  const ALenum format = sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  // OpenAL wants the size in bytes: 2000 samples are passed as 4000.
  alBufferData(m_buffer, format, sound.samples.data(), static_cast<ALsizei>(sound.samples.size() * sizeof(short)),
               sound.sampleRate);
  if (int error = takeOpenALError()) {
    gx::engineLog("Cannot create OpenAL buffer data (Error: %X)", error);
    return false;
  }
  return true;
}

}  // namespace zqutil
