/*
 * Simulates playback with a clock instead of sound. The time played is m_playedBefore plus, while
 * m_startedAt is not negative, the time since then. startClock and stopClock move between these
 * two forms, and a one-shot timer reports the end of a sound that does not loop.
 */
#include "framework/core/audio/AudioPlayerSilent.h"

#include <cmath>

#include "framework/core/MainDispatchQueue.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/core/audio/SoundPool.h"
#include "framework/core/audio/SoundResourceSilent.h"

namespace zqutil {

using zqplatform::MainDispatchQueue;

// The timer's callback holds this, so it must be cancelled before the player goes.
AudioPlayerSilent::~AudioPlayerSilent() { stopClock(); }

bool AudioPlayerSilent::init(const std::string& poolName, const std::string& soundName) {
  AudioPlayer::init(poolName, soundName);
  SoundEngine* engine = SoundEngine::getInstance();
  engine->loadSound(poolName, soundName);
  auto* resource = dynamic_cast<SoundResourceSilent*>(engine->getSoundResource(poolName, soundName));
  setResource(resource);
  if (resource) {
    m_hasSound = true;
    m_duration = resource->getDuration();
  }
  return true;
}

void AudioPlayerSilent::play() {
  if (m_state == kPaused) {
    resume();
    return;
  }
  if (m_state != kStopped || !m_hasSound) return;
  SoundPool* pool = findPool();
  if (!pool || !pool->canPlay()) return;
  setVolume(m_volume);
  setPan(m_pan);
  // Fixed for the whole run: a change of m_looping takes effect at the next play.
  m_clockLooping = m_looping;
  startClock();
  m_state = kPlaying;
  pool->onPlayerStarted(this);
}

void AudioPlayerSilent::pause() {
  if (!m_hasSound || m_state != kPlaying) return;
  stopClock();
  m_state = kPaused;
}

void AudioPlayerSilent::resume() {
  if (!m_hasSound || m_state != kPaused) return;
  startClock();
  m_state = kPlaying;
}

void AudioPlayerSilent::stop() {
  if (!m_hasSound) return;
  stopClock();
  // Must follow stopClock, which adds the last stretch to this value.
  m_playedBefore = 0;
  if (m_state == kStopped) return;
  m_state = kStopped;
  if (SoundPool* pool = findPool()) pool->onPlayerStopped(this);
}

void AudioPlayerSilent::setVolume(float value) {
  AudioPlayer::setVolume(value);
  m_effectiveVolume = effectiveVolume();
}

double AudioPlayerSilent::getCurrentTime() const {
  double played = m_playedBefore;
  if (m_startedAt >= 0) played += MainDispatchQueue::now() - m_startedAt;
  // Wraps into the current pass: 6 s played of a 2.5 s loop gives 1 s.
  if (m_clockLooping && m_duration > 0) return std::fmod(played, static_cast<double>(m_duration));
  return played < m_duration ? played : m_duration;
}

void AudioPlayerSilent::startClock() {
  m_startedAt = MainDispatchQueue::now();
  if (m_clockLooping) return;
  // After a pause only the rest is timed: a 4 s sound paused at 1.5 s gets a 2.5 s timer.
  const double remaining = m_duration - m_playedBefore;
  m_endTimer = MainDispatchQueue::scheduleTimer(remaining > 0 ? remaining : 0, false, [this] { onClockEnded(); });
}

void AudioPlayerSilent::stopClock() {
  if (m_startedAt >= 0) m_playedBefore += MainDispatchQueue::now() - m_startedAt;
  m_startedAt = -1;
  if (m_endTimer != 0) MainDispatchQueue::cancelTimer(m_endTimer);
  m_endTimer = 0;
}

void AudioPlayerSilent::onClockEnded() {
  // The timer has already fired, so its number is cleared and a later stopClock does not cancel
  // it.
  m_endTimer = 0;
  m_startedAt = -1;
  m_playedBefore = 0;
  reportEnd();
}

}  // namespace zqutil
