/*
 * Owns the audio state: a backend and a volume per channel, the pools by name, the loaded sounds
 * by name and pool, and the lists of playing and paused players. initialize picks the backends;
 * after that the frame hook calls update, which drives each playing player. Every entry in these
 * containers holds its own reference, so each add retains and each removal releases. Stopping or
 * releasing a player can change the lists, so several methods work on a copy or empty the member
 * first.
 */
#include "framework/core/audio/SoundEngine.h"

#include <algorithm>
#include <utility>

#include "base/GxLog.h"
#include "framework/core/ModuleRegistry.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundBackend.h"
#include "framework/core/audio/SoundBackendOpenAL.h"
#include "framework/core/audio/SoundBackendSilent.h"
#include "framework/core/audio/SoundEnginePlatform.h"
#include "framework/core/audio/SoundPool.h"
#include "framework/core/audio/SoundResource.h"

namespace zqutil {

namespace {

SoundEngine* g_instance = nullptr;


// The backend each channel asks for first, and the one it falls back to.
struct BackendChoice {
  const char* requested;
  const char* fallback;
};
// Indexed by channel. The names must be ones createBackendNamed knows, since it answers null for
// others.
constexpr BackendChoice kBackendChoices[kSoundChannelCount] = {
    {"SoundBackendOpenAL", "SoundBackendSilent"},
    {"SoundBackendOpenAL", "SoundBackendSilent"},
};

SoundBackend* createBackendNamed(const std::string& name) {
  if (name == "SoundBackendOpenAL") return SoundBackendOpenAL::create();
  if (name == "SoundBackendSilent") return SoundBackendSilent::create();
  return nullptr;
}

bool isValidChannel(int channel) { return channel >= 0 && channel < kSoundChannelCount; }

// Stops a player the engine is letting go of; the stop may drop the list's reference.
void stopHeld(AudioPlayer* player) {
  player->retain();
  player->stop();
  player->release();
}

}  // namespace

void SoundEngine::registerModuleRecord() {
  // Local: the services' list registers it while statics are still being built. No backend
  // class goes with the name.
  static zqinternal::ModuleInfo record;
  static bool registered = false;
  if (registered) return;
  registered = true;
  zqinternal::ModuleRegistry::registerModule(record, "SoundBackend-NullSound", getVersion(), "");
}

SoundEngine* SoundEngine::getInstance() {
  if (!g_instance) g_instance = new SoundEnginePlatform();
  return g_instance;
}

SoundEngine* SoundEngine::existingInstance() { return g_instance; }

void SoundEngine::purgeInstance() {
  if (!g_instance) return;
  // Players that stop during the teardown still find their engine.
  delete g_instance;
  g_instance = nullptr;
}

SoundEngine::~SoundEngine() {
  // A copy, because a stopping player may leave the list during the loop.
  const std::vector<AudioPlayer*> playing = m_playingPlayers;
  for (auto it = playing.rbegin(); it != playing.rend(); ++it) stopHeld(*it);
  // The member is emptied before the releases, so code they trigger finds no half-released list.
  // Players, pools and resources go before the backends, because OpenAL players need the live
  // context to delete their sources and buffers.
  for (AudioPlayer* player : std::exchange(m_playingPlayers, {})) player->release();
  for (AudioPlayer* player : std::exchange(m_pausedPlayers, {})) player->release();
  for (auto& entry : std::exchange(m_pools, {})) entry.second->release();
  for (auto& sound : std::exchange(m_resources, {})) {
    for (auto& entry : sound.second) {
      // Each entry holds two references, one on the pool and one on the resource; see
      // addSoundResource.
      entry.first->release();
      entry.second->release();
    }
  }
  GX_SAFE_RELEASE_NULL(m_backends[kEffectsChannel]);
  GX_SAFE_RELEASE_NULL(m_backends[kMusicChannel]);
}

bool SoundEngine::initialize() {
  if (m_initialized) return true;
  // Set before the work, so the backends are chosen once. The result is true even when a channel
  // ends up without a backend; getBackend then answers null for it.
  m_initialized = true;
  m_channelVolumes = {{0.75f, 0.75f}};
  createBackends();
  // The create functions return autoreleased objects. A backend serving both channels is retained
  // twice here and released twice in the destructor.
  if (m_backends[kEffectsChannel])
    m_backends[kEffectsChannel]->retain();
  else
    gx::engineLog("ZQAUDIO: failed to create sfx sound backend");
  if (m_backends[kMusicChannel])
    m_backends[kMusicChannel]->retain();
  else
    gx::engineLog("ZQAUDIO: failed to create music sound backend");
  return true;
}

void SoundEngine::createBackends() {
  const BackendChoice& musicChoice = kBackendChoices[kMusicChannel];
  const BackendChoice& effectsChoice = kBackendChoices[kEffectsChannel];
  std::string musicName = musicChoice.requested;
  SoundBackend* music = createBackendNamed(musicName);
  // Compares the text of the names. Channels asking for the same backend share one object, and so
  // one device and context.
  SoundBackend* effects =
      effectsChoice.requested == musicName ? music : createBackendNamed(effectsChoice.requested);
  if (!music) {
    musicName = musicChoice.fallback;
    music = createBackendNamed(musicName);
  }
  // When OpenAL does not open, music is already the silent backend by now; the effects fallback
  // has the same name, so both channels share it.
  if (!effects) effects = effectsChoice.fallback == musicName ? music : createBackendNamed(effectsChoice.fallback);
  m_backends[kMusicChannel] = music;
  m_backends[kEffectsChannel] = effects;
}

SoundPool* SoundEngine::getSoundPool(const std::string& name) const {
  auto found = m_pools.find(name);
  return found == m_pools.end() ? nullptr : found->second;
}

std::set<std::string> SoundEngine::getPoolNames() const {
  std::set<std::string> names;
  for (const auto& entry : m_pools) names.insert(entry.first);
  return names;
}

std::set<std::string> SoundEngine::getLoadedSoundNames(const std::string& poolName) const {
  std::set<std::string> names;
  SoundPool* pool = getSoundPool(poolName);
  if (!pool) return names;
  for (const auto& sound : m_resources)
    if (sound.second.count(pool)) names.insert(sound.first);
  return names;
}

SoundResource* SoundEngine::getSoundResource(const std::string& poolName, const std::string& soundName) const {
  SoundPool* pool = getSoundPool(poolName);
  auto sound = m_resources.find(soundName);
  if (!pool || sound == m_resources.end()) return nullptr;
  // The key is the pool object, not its name: a new pool under an old name does not see sounds
  // loaded for the one it replaced.
  auto entry = sound->second.find(pool);
  return entry == sound->second.end() ? nullptr : entry->second;
}

SoundBackend* SoundEngine::getBackend(int channel) const {
  return isValidChannel(channel) ? m_backends[channel] : nullptr;
}

float SoundEngine::getVolume(int channel) const { return isValidChannel(channel) ? m_channelVolumes[channel] : 0; }

void SoundEngine::setVolume(int channel, float value) {
  if (!isValidChannel(channel)) return;
  // Clamped before the comparison, so asking for 1.5 when the volume is already 1 changes nothing.
  value = std::clamp(value, 0.0f, 1.0f);
  if (value == m_channelVolumes[channel]) return;
  m_channelVolumes[channel] = value;
  applyVolume();
}

void SoundEngine::applyVolume() {
  // Setting a player's own volume again makes it recompute its effective volume with the channel's
  // new value.
  for (AudioPlayer* player : m_playingPlayers) player->setVolume(player->getVolume());
}

void SoundEngine::pauseAll() {
  m_pausedPlayers.reserve(m_pausedPlayers.size() + m_playingPlayers.size());
  for (AudioPlayer* player : m_playingPlayers) {
    // Only players running now are noted, so resumeAll does not wake one that was paused on its
    // own before.
    if (player->getState() == AudioPlayer::kPlaying) {
      m_pausedPlayers.push_back(player);
      player->retain();
    }
    player->pause();
  }
}

void SoundEngine::resumeAll() {
  // The list is taken out first, so a pause made during a resume goes into a fresh list.
  for (AudioPlayer* player : std::exchange(m_pausedPlayers, {})) {
    player->resume();
    player->release();
  }
}

void SoundEngine::update() {
  // Players that end hand themselves to the director's queue, so the list holds still here.
  for (size_t i = 0; i < m_playingPlayers.size(); ++i) m_playingPlayers[i]->update();
}

void SoundEngine::addPlayingPlayer(AudioPlayer* player) {
  // A player is listed once, which keeps one reference per player for removePlayingPlayer to drop.
  if (!player || std::find(m_playingPlayers.begin(), m_playingPlayers.end(), player) != m_playingPlayers.end())
    return;
  m_playingPlayers.push_back(player);
  player->retain();
}

void SoundEngine::removePlayingPlayer(AudioPlayer* player) {
  auto found = std::find(m_playingPlayers.begin(), m_playingPlayers.end(), player);
  if (found == m_playingPlayers.end()) return;
  m_playingPlayers.erase(found);
  // Comes last, since this may be the final reference.
  player->release();
}

void SoundEngine::finishPlayer(AudioPlayer* player) {
  if (!player) return;
  // The list may hold the last reference, and onFinished must still have a player to run on.
  // Removal comes first, so a player started again from onFinished is listed anew.
  player->retain();
  removePlayingPlayer(player);
  player->onFinished();
  player->release();
}

void SoundEngine::addPool(SoundPool* pool) {
  if (!pool) return;
  // Retained before the old one is released, so adding the same pool again cannot destroy it.
  pool->retain();
  auto& slot = m_pools[pool->getName()];
  // The replaced pool stays alive while resources or players still hold it.
  if (slot) slot->release();
  slot = pool;
}

void SoundEngine::addSoundResource(SoundResource* resource, SoundPool* pool) {
  if (!resource || !pool) return;
  auto& slot = m_resources[resource->getName()][pool];
  // Each entry keeps its pool alive as well. On a replacement the old resource is released and the
  // second pool reference is given back, which leaves one of each.
  resource->retain();
  pool->retain();
  if (slot) {
    slot->release();
    pool->release();
  }
  slot = resource;
}

void SoundEngine::unloadSound(const std::string& poolName, const std::string& soundName) {
  SoundPool* pool = getSoundPool(poolName);
  if (!pool) return;
  // A player of this pool that has no resource matches whatever the sound name.
  auto matches = [&](AudioPlayer* player) {
    return player->getPoolName() == poolName &&
           (!player->getResource() || player->getResource()->getName() == soundName);
  };
  // Dropped from the paused list, so a later resumeAll does not start them again.
  for (auto it = m_pausedPlayers.begin(); it != m_pausedPlayers.end();) {
    if (matches(*it)) {
      (*it)->release();
      it = m_pausedPlayers.erase(it);
    } else {
      ++it;
    }
  }
  const std::vector<AudioPlayer*> playing = m_playingPlayers;
  for (AudioPlayer* player : playing) {
    if (matches(player)) {
      stopHeld(player);
      break;
    }
  }
  auto sound = m_resources.find(soundName);
  if (sound == m_resources.end()) return;
  auto entry = sound->second.find(pool);
  if (entry == sound->second.end()) return;
  SoundResource* resource = entry->second;
  sound->second.erase(entry);
  // A sound name stays in the map only while some pool has it loaded.
  if (sound->second.empty()) m_resources.erase(sound);
  pool->release();
  resource->release();
}

void SoundEngine::unloadPool(const std::string& name) {
  SoundPool* pool = getSoundPool(name);
  if (!pool) return;
  // The names are a separate set, so unloadSound can change m_resources during the loop. The pool
  // must stay registered until the loop ends, because unloadSound looks it up by name.
  for (const std::string& sound : getLoadedSoundNames(name)) unloadSound(name, sound);
  m_pools.erase(name);
  pool->release();
}

void soundEngineUpdateHook() {
  // Uses existingInstance, so a frame that runs after purgeInstance does not create a new engine.
  if (SoundEngine* engine = SoundEngine::existingInstance()) engine->update();
}

}  // namespace zqutil
