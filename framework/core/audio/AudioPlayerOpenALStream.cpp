/*
 * Plays a sound through one OpenAL source by cycling a small ring of buffers. init makes the
 * buffers and the source, play opens a decoder and queues the first blocks, and update, reached
 * from the engine's update, takes back the buffers the source has consumed and refills them.
 * m_decoder holds the position in the sound, so it lives from play until stop, the next play or
 * destruction. The OpenAL names count only while m_generation matches the live backend.
 */
#include "framework/core/audio/AudioPlayerOpenALStream.h"

#include <AL/al.h>

#include <algorithm>
#include <iterator>

#include "base/GxLog.h"
#include "framework/core/audio/AudioPlayerOpenAL.h"
#include "framework/core/audio/OggVorbis.h"
#include "framework/core/audio/SoundBackendOpenAL.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/core/audio/SoundPool.h"
#include "framework/core/audio/SoundResourceOpenALStream.h"

namespace zqutil {

AudioPlayerOpenALStream::AudioPlayerOpenALStream() = default;

AudioPlayerOpenALStream::~AudioPlayerOpenALStream() {
  closeStream();
  // Names from an older context may belong to other objects in the current one, so they are left
  // alone.
  if (m_generation != SoundBackendOpenAL::liveGeneration()) return;
  if (m_source != 0) {
    alSourceStop(m_source);
    // OpenAL refuses to delete a buffer still attached to a source, so the queue is detached and
    // the source goes before the buffers.
    alSourcei(m_source, AL_BUFFER, 0);
    alDeleteSources(1, &m_source);
  }
  if (m_buffers[0] != 0) alDeleteBuffers(kStreamBufferCount, m_buffers);
}

bool AudioPlayerOpenALStream::init(const std::string& poolName, const std::string& soundName) {
  AudioPlayer::init(poolName, soundName);
  SoundEngine* engine = SoundEngine::getInstance();
  engine->loadSound(poolName, soundName);
  setResource(engine->getSoundResource(poolName, soundName));
  // Drops an error left by earlier calls, so the check below sees only this one.
  takeOpenALError();
  alGenBuffers(kStreamBufferCount, m_buffers);
  if (int error = takeOpenALError()) {
    std::fill(std::begin(m_buffers), std::end(m_buffers), 0u);
    gx::engineLog("Cannot create OpenAL buffers (Error: %X)", error);
    return false;
  }
  // Set before the source is made: if that fails, the destructor still deletes the buffers.
  m_generation = SoundBackendOpenAL::liveGeneration();
  alGenSources(1, &m_source);
  if (int error = takeOpenALError()) {
    m_source = 0;
    gx::engineLog("Cannot create OpenAL source (Error: %X)", error);
    return false;
  }
  return true;
}

void AudioPlayerOpenALStream::play() {
  SoundPool* pool = findPool();
  auto* resource = dynamic_cast<SoundResourceOpenALStream*>(getResource());
  if (!pool || !resource || !hasSource()) return;
  if (m_state != kStopped) {
    resume();
    return;
  }
  if (!pool->canPlay()) return;
  takeOpenALError();
  m_decoder = resource->openDecoder();
  // The resource was checked when it loaded; a decoder can still fail for want of memory.
  if (!m_decoder) return;
  // A short sound fills fewer buffers: with three blocks of data the fourth fill yields nothing,
  // filled stays 3 and only the first three buffers are queued.
  int filled = 0;
  while (filled < kStreamBufferCount && resource->fillBuffer(m_decoder.get(), m_buffers[filled], m_looping) > 0)
    ++filled;
  if (int error = takeOpenALError()) gx::engineLog("Error buffering for playback (Error: %X)", error);
  setVolume(m_volume);
  setPan(m_pan);
  alSourceQueueBuffers(m_source, filled, m_buffers);
  alSourcePlay(m_source);
  if (int error = takeOpenALError()) gx::engineLog("Error starting playback (Error: %X)", error);
  m_state = kPlaying;
  pool->onPlayerStarted(this);
}

void AudioPlayerOpenALStream::stop() {
  if (!hasSource()) return;
  alSourceStop(m_source);
  // A stopped source has played all its queue; unqueuing leaves it empty for the next play.
  alSourcei(m_source, AL_BUFFER, 0);
  closeStream();
  // The queue is cleared even when already stopped, but the pool hears only of a real change.
  if (m_state == kStopped) return;
  m_state = kStopped;
  if (SoundPool* pool = findPool()) pool->onPlayerStopped(this);
}

float AudioPlayerOpenALStream::getDuration() {
  auto* resource = dynamic_cast<SoundResourceOpenALStream*>(getResource());
  return resource ? resource->getDuration() : 0;
}

void AudioPlayerOpenALStream::update() {
  if (m_state != kPlaying || !hasSource()) return;
  auto* resource = static_cast<SoundResourceOpenALStream*>(getResource());
  ALint state = 0, processed = 0;
  alGetSourcei(m_source, AL_SOURCE_STATE, &state);
  alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
  takeOpenALError();
  for (; processed > 0; --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(m_source, 1, &buffer);
    // A buffer that gets no data stays out of the queue, so at the end of the sound the queue
    // drains.
    if (resource->fillBuffer(m_decoder.get(), buffer, m_looping) > 0) alSourceQueueBuffers(m_source, 1, &buffer);
  }
  if (int error = takeOpenALError()) gx::engineLog("Error buffering data (Error: %X)", error);
  if (state == AL_PLAYING || state == AL_PAUSED) return;
  ALint queued = 0;
  alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
  // The source ran dry before this refill: with all eight blocks played and refilled, it is
  // stopped with eight queued and needs a new start.
  if (queued > 0) {
    alSourcePlay(m_source);
    if (int error = takeOpenALError()) gx::engineLog("Error restarting playback (Error: %X)", error);
    return;
  }
  m_state = kStopped;
  reportEnd();
}

void AudioPlayerOpenALStream::closeStream() { m_decoder.reset(); }

}  // namespace zqutil
