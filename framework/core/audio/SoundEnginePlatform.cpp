/*
 * Routes each request to the output backend of the pool's channel and records new pools and sounds
 * in the engine's own tables. A pool has to exist before a sound is loaded or a player made in it,
 * because its channel is what selects the backend.
 */
#include "framework/core/audio/SoundEnginePlatform.h"

#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundBackend.h"
#include "framework/core/audio/SoundPool.h"
#include "framework/core/audio/SoundResource.h"

namespace zqutil {

SoundBackend* SoundEnginePlatform::backendForPool(const std::string& poolName) const {
  SoundPool* pool = getSoundPool(poolName);
  return pool ? getBackend(pool->getChannel()) : nullptr;
}

AudioPlayer* SoundEnginePlatform::createPlayer(const std::string& poolName, const std::string& soundName) {
  SoundBackend* backend = backendForPool(poolName);
  return backend ? backend->createPlayer(poolName, soundName) : nullptr;
}

SoundPool* SoundEnginePlatform::createPool(const std::string& name, int maxPlayers, int channel, int sampleRate,
                                           int channelCount) {
  // Looked up before the backend, so a known name gets its pool back even when the requested
  // channel has no backend.
  if (SoundPool* existing = getSoundPool(name)) return existing;
  SoundBackend* backend = getBackend(channel);
  if (!backend) return nullptr;
  SoundPool* pool = backend->createPool(name, maxPlayers, channel, sampleRate, channelCount);
  addPool(pool);
  return pool;
}

void SoundEnginePlatform::loadSound(const std::string& poolName, const std::string& soundName) {
  if (getSoundResource(poolName, soundName)) return;
  SoundBackend* backend = backendForPool(poolName);
  if (!backend) return;
  // The pool is known here, since the backend was found through it. A null resource is ignored, so
  // the sound stays unregistered and the next call tries again.
  addSoundResource(backend->createResource(poolName, soundName), getSoundPool(poolName));
}

}  // namespace zqutil
