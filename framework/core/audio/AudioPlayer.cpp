/*
 * Holds what players have in common: names, clamped volume and pan, the sound resource and the
 * finished callback. An end of playback goes from reportEnd through a queued selector to the
 * pool's onPlayerFinished. Engine and pool are looked up at each use instead of being stored, so a
 * player can outlive both.
 */
#include "framework/core/audio/AudioPlayer.h"

#include <algorithm>

#include "framework/core/audio/SoundEngine.h"
#include "framework/core/audio/SoundPool.h"
#include "framework/core/audio/SoundResource.h"

namespace zqutil {

AudioPlayer::~AudioPlayer() { GX_SAFE_RELEASE(m_resource); }

bool AudioPlayer::init(const std::string& poolName, const std::string& soundName) {
  m_poolName = poolName;
  m_soundName = soundName;
  m_state = kStopped;
  if (SoundPool* pool = findPool()) m_channel = pool->getChannel();
  return true;
}

void AudioPlayer::setVolume(float value) { m_volume = std::clamp(value, 0.0f, 1.0f); }

void AudioPlayer::setPan(float value) { m_pan = std::clamp(value, -1.0f, 1.0f); }

void AudioPlayer::onFinished() {
  // The state changes before the callback runs, so the callback sees a stopped player.
  m_state = kStopped;
  if (m_finishedTarget && m_finishedSelector) (m_finishedTarget->*m_finishedSelector)(this);
}

void AudioPlayer::setFinishedCallback(gx::GxObject* target, FinishedSelector selector) {
  m_finishedTarget = target;
  m_finishedSelector = selector;
}

void AudioPlayer::setResource(SoundResource* resource) {
  GX_SAFE_RETAIN(resource);
  GX_SAFE_RELEASE(m_resource);
  m_resource = resource;
}

SoundPool* AudioPlayer::findPool() const {
  SoundEngine* engine = SoundEngine::existingInstance();
  return engine ? engine->getSoundPool(m_poolName) : nullptr;
}

// Player volume 0.5 on a channel at 0.8 gives 0.4; without an engine the result is silence.
float AudioPlayer::effectiveVolume() const {
  SoundEngine* engine = SoundEngine::existingInstance();
  return m_volume * (engine ? engine->getVolume(m_channel) : 0.0f);
}

void AudioPlayer::reportEnd() {
  gx::GxDirector::sharedDirector()->runOnGLThread(AudioPlayerFinishedSelector::create(this));
}

AudioPlayerFinishedSelector* AudioPlayerFinishedSelector::create(AudioPlayer* player) {
  auto* selector = new AudioPlayerFinishedSelector();
  selector->m_player = player;
  // Keeps the player alive between queueing and execution, even if its other owners let go.
  GX_SAFE_RETAIN(player);
  return gx::gxAutorelease(selector);
}

AudioPlayerFinishedSelector::~AudioPlayerFinishedSelector() { GX_SAFE_RELEASE(m_player); }

void AudioPlayerFinishedSelector::execute() {
  if (!m_player) return;
  if (SoundEngine* engine = SoundEngine::existingInstance())
    if (SoundPool* pool = engine->getSoundPool(m_player->getPoolName())) pool->onPlayerFinished(m_player);
}

}  // namespace zqutil
