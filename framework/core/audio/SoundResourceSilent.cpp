/*
 * Finds out how long a sound lasts without keeping its data, so that silent playback has a
 * duration to work with.
 */
#include "framework/core/audio/SoundResourceSilent.h"

#include "base/GxLog.h"
#include "framework/core/audio/OggVorbis.h"

namespace zqutil {

bool SoundResourceSilent::init(const std::string& poolName, const std::string& soundName) {
  SoundResource::init(poolName, soundName);
  SoundFileData file;
  if (!readSoundFile(soundName, file)) {
    gx::engineLog("ZQAUDIO: unable to load file: %s", soundName.c_str());
    return false;
  }
  // Declared after the file, so the decoder is destroyed first, while the bytes it was opened on
  // still exist.
  std::unique_ptr<OggVorbisStream> decoder = OggVorbisStream::open(file.bytes.get(), file.size);
  if (!decoder) {
    gx::engineLog("ZQAUDIO: not a playable Ogg Vorbis file: %s", soundName.c_str());
    return false;
  }
  // Samples per channel over the rate: 22050 at 44100 Hz give 0.5 seconds.
  m_duration = static_cast<float>(static_cast<double>(decoder->getTotalSamples()) / decoder->getSampleRate());
  return true;
}

}  // namespace zqutil
