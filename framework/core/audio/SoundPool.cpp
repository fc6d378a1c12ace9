/*
 * Keeps a pool's count of playing players in step with the engine's playing list. Each start must
 * be matched by exactly one stop or finish, or the limit check drifts.
 */
#include "framework/core/audio/SoundPool.h"

#include "framework/core/audio/SoundEngine.h"

namespace zqutil {

bool SoundPool::init(const std::string& name, int maxPlayers, int channel, int sampleRate, int channelCount) {
  m_name = name;
  m_maxPlayers = maxPlayers;
  m_channel = channel;
  m_sampleRate = sampleRate;
  m_channelCount = channelCount;
  return true;
}

// Starting does not test the limit, so callers ask here first.
bool SoundPool::canPlay() { return m_playingCount < m_maxPlayers; }

void SoundPool::onPlayerStarted(AudioPlayer* player) {
  ++m_playingCount;
  SoundEngine::getInstance()->addPlayingPlayer(player);
}

void SoundPool::onPlayerStopped(AudioPlayer* player) {
  --m_playingCount;
  SoundEngine::getInstance()->removePlayingPlayer(player);
}

void SoundPool::onPlayerFinished(AudioPlayer* player) {
  // Uncounted before the engine runs onFinished, so that callback already sees the free place in
  // the pool.
  --m_playingCount;
  SoundEngine::getInstance()->finishPlayer(player);
}

}  // namespace zqutil
