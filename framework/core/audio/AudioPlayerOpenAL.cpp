/*
 * Plays a loaded sound through one OpenAL source per player. init loads the sound, creates the
 * source and attaches the buffer; play applies the settings, starts the source and tells the pool.
 * update then polls the source each frame and reports its end, while stop tells the pool directly.
 */
#include "framework/core/audio/AudioPlayerOpenAL.h"

#include <AL/al.h>

#include <cmath>

#include "base/GxLog.h"
#include "framework/core/audio/SoundBackendOpenAL.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/core/audio/SoundPool.h"
#include "framework/core/audio/SoundResourceOpenAL.h"

namespace zqutil {

// Places the source on a half circle of radius 1, so its distance from the origin does not vary
// with pan: -1 gives (-1, 0, 0), 0 gives (0, 0, 1) and 1 gives (1, 0, 0).
void panPosition(float pan, float position[3]) {
  constexpr double kHalfPi = 1.5707963267948966;
  position[0] = static_cast<float>(std::cos((pan - 1.0) * kHalfPi));
  position[1] = 0;
  position[2] = static_cast<float>(std::sin((pan + 1.0) * kHalfPi));
}

// A source id counts only while the backend generation it was made in is still live; afterwards
// the calls guarded by this check are skipped.
bool AudioPlayerOpenALSource::hasSource() const {
  return m_source != 0 && m_generation == SoundBackendOpenAL::liveGeneration();
}

void AudioPlayerOpenALSource::pause() {
  if (!hasSource() || m_state != kPlaying) return;
  alSourcePause(m_source);
  m_state = kPaused;
}

void AudioPlayerOpenALSource::resume() {
  if (!hasSource() || m_state != kPaused) return;
  alSourcePlay(m_source);
  m_state = kPlaying;
}

void AudioPlayerOpenALSource::setVolume(float value) {
  AudioPlayer::setVolume(value);
  m_effectiveGain = effectiveVolume();
  if (hasSource()) alSourcef(m_source, AL_GAIN, m_effectiveGain);
}

void AudioPlayerOpenALSource::setPan(float value) {
  AudioPlayer::setPan(value);
  if (!hasSource()) return;
  float position[3];
  panPosition(m_pan, position);
  alSourcefv(m_source, AL_POSITION, position);
}

void AudioPlayerOpenALSource::onFinished() {
  closeStream();
  AudioPlayer::onFinished();
}

AudioPlayerOpenAL::~AudioPlayerOpenAL() {
  if (hasSource()) {
    // Detached first, since OpenAL refuses to delete a buffer still attached to a source, and the
    // base destructor releases the resource next.
    alSourcei(m_source, AL_BUFFER, 0);
    alDeleteSources(1, &m_source);
  }
}

bool AudioPlayerOpenAL::init(const std::string& poolName, const std::string& soundName) {
  AudioPlayer::init(poolName, soundName);
  SoundEngine* engine = SoundEngine::getInstance();
  engine->loadSound(poolName, soundName);
  setResource(engine->getSoundResource(poolName, soundName));
  // Discards any earlier error, so the check below sees only the result of alGenSources.
  takeOpenALError();
  alGenSources(1, &m_source);
  if (int error = takeOpenALError()) {
    m_source = 0;
    gx::engineLog("Cannot create OpenAL source (Error: %X)", error);
    return false;
  }
  // Recorded before the remaining checks, so that after a failure there the destructor still
  // recognises the source and deletes it.
  m_generation = SoundBackendOpenAL::liveGeneration();
  auto* resource = dynamic_cast<SoundResourceOpenAL*>(getResource());
  if (!resource) return false;
  alSourcei(m_source, AL_BUFFER, static_cast<ALint>(resource->getBuffer()));
  if (int error = takeOpenALError()) {
    gx::engineLog("Cannot attach OpenAL buffer (Error: %X)", error);
    return false;
  }
  return true;
}

void AudioPlayerOpenAL::play() {
  SoundPool* pool = findPool();
  if (!pool || !getResource() || !hasSource()) return;
  if (m_state != kStopped) {
    resume();
    return;
  }
  if (!pool->canPlay()) return;
  takeOpenALError();
  // Applied again at each start because the channel's volume may have changed since the last call.
  setVolume(m_volume);
  setPan(m_pan);
  alSourcei(m_source, AL_BYTE_OFFSET, 0);
  alSourcePlay(m_source);
  alSourcei(m_source, AL_LOOPING, m_looping ? AL_TRUE : AL_FALSE);
  m_state = kPlaying;
  pool->onPlayerStarted(this);
}

void AudioPlayerOpenAL::stop() {
  if (!hasSource()) return;
  alSourceStop(m_source);
  // The source is stopped in any case, but the pool hears of it only when the player was playing
  // or paused.
  if (m_state == kStopped) return;
  m_state = kStopped;
  if (SoundPool* pool = findPool()) pool->onPlayerStopped(this);
}

float AudioPlayerOpenAL::getDuration() {
  if (!hasSource()) return 0;
  takeOpenALError();
  ALint buffer = 0, size = 0, frequency = 0, channels = 0, bits = 0;
  alGetSourcei(m_source, AL_BUFFER, &buffer);
  alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
  alGetBufferi(static_cast<ALuint>(buffer), AL_FREQUENCY, &frequency);
  alGetBufferi(static_cast<ALuint>(buffer), AL_CHANNELS, &channels);
  alGetBufferi(static_cast<ALuint>(buffer), AL_BITS, &bits);
  if (takeOpenALError() || frequency <= 0 || channels <= 0 || bits < 8) return 0;
  // Bytes divided by bytes per second: 176400 bytes at 44100 Hz, 2 channels and 16 bits last 1
  // second.
  return static_cast<float>(size) / (static_cast<float>(frequency) * channels * (bits / 8));
}

void AudioPlayerOpenAL::update() {
  if (m_state != kPlaying || !hasSource()) return;
  ALint state = 0;
  alGetSourcei(m_source, AL_SOURCE_STATE, &state);
  if (state != AL_STOPPED) return;
  // Set before reporting, so the next frame's update returns early and one end is queued only
  // once.
  m_state = kStopped;
  reportEnd();
}

}  // namespace zqutil
