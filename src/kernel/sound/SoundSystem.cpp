/*
 * Owns the single SoundSystem and drives the sound engine through it. The first getInstance builds
 * the node and runs init, which creates the engine's pools, loads sounds into them and fills a
 * table from sound name to pool name; playSound later looks names up there. Mute reasons are bits
 * of one word, and the engine is paused or resumed when that word leaves or returns to zero.
 */
#include "sound/SoundSystem.h"

#include <memory>

#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"

namespace vorrak {

namespace {

std::shared_ptr<SoundSystem>& instance() {
  static std::shared_ptr<SoundSystem> held;
  return held;
}

struct PoolDefinition {
  const char* name;
  int maxPlayers;
  int channel;
  int channelCount;
};

constexpr int kPoolSampleRate = 22050;
constexpr PoolDefinition kUiPool = {"ui", 3, zqutil::kEffectsChannel, 1};
// The other pools, created after the interface sounds have loaded.
constexpr PoolDefinition kLaterPools[] = {
    {"music", 2, zqutil::kMusicChannel, 2},      {"vocals", 2, zqutil::kEffectsChannel, 1},
    {"soundspots", 4, zqutil::kEffectsChannel, 1}, {"ambientloop", 1, zqutil::kEffectsChannel, 1},
    {"ambientfx", 1, zqutil::kEffectsChannel, 1},  {"objectfx", 8, zqutil::kEffectsChannel, 1},
};

// The interface sounds in the order they load; a name met again is already loaded.
constexpr const char* kInterfaceSounds[] = {
    "menu/sfx_button_big",        "menu/sfx_button_small",       "menu/sfx_button_big",
    "menu/cue_wave_start",        "menu/cue_wave_end",           "menu/sfx_button_small",
    "menu/sfx_button_big",        "menu/sfx_skeleton_skull_1",   "menu/sfx_skeleton_skull_2",
    "menu/sfx_skeleton_skull_3",  "menu/sfx_button_huge",        "menu/sfx_character_select_1",
    "menu/sfx_rewscreen_countup_gold",
};
constexpr const char* kSelectVoice = "units/vocals/player/voc_player_select_1";

void createPool(zqutil::SoundEngine* engine, const PoolDefinition& pool) {
  engine->createPool(pool.name, pool.maxPlayers, pool.channel, kPoolSampleRate, pool.channelCount);
}

}  // namespace

SoundSystem* SoundSystem::getInstance() {
  if (!instance()) {
    // Visible from here on, so code reached from init already finds it. Its actions and
    // scheduled updates hold references of their own, dropped before the node goes.
    instance().reset(new SoundSystem(), [](SoundSystem* system) {
      // The node is reference counted, so the holder gives up its reference with release instead
      // of deleting it.
      system->cleanup();
      system->release();
    });
    instance()->init();
  }
  return instance().get();
}

void SoundSystem::purgeInstance() { instance().reset(); }

void SoundSystem::stopAll() {
  if (instance()) instance()->stopActionByTag(0);
}

SoundSystem::~SoundSystem() { zqutil::SoundEngine::purgeInstance(); }

bool SoundSystem::init() {
  if (!GxNode::init()) return false;
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  engine->initialize();
  createPool(engine, kUiPool);
  for (const char* name : kInterfaceSounds) {
    engine->loadSound(kUiPool.name, name);
    m_soundPools[name] = kUiPool.name;
  }
  for (const PoolDefinition& pool : kLaterPools) createPool(engine, pool);
  // The voice loads into the vocals pool, so this must follow the loop that creates it.
  engine->loadSound("vocals", kSelectVoice);
  m_soundPools[kSelectVoice] = "vocals";
  // No scene enters this node, so init does it by hand. The onExit and onEnter calls in
  // changeMuteReasons then alternate from a running state.
  onEnter();
  return true;
}

void SoundSystem::playSound(const char* name) {
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  // At volume 0 the call ends before a player is created, so silent sounds take no place in a
  // pool.
  if (!name || engine->getVolume(zqutil::kEffectsChannel) == 0.0f) return;
  auto found = m_soundPools.find(name);
  if (found == m_soundPools.end()) return;
  if (zqutil::AudioPlayer* player = engine->createPlayer(found->second, name)) player->play();
}

void SoundSystem::addMuteReason(unsigned reason) {
  // The mask keeps the shift below the word's 32 bits, as a larger shift is undefined; reason 33
  // would land on bit 1.
  if (instance()) instance()->changeMuteReasons(instance()->m_muteReasons | (1u << (reason & 31)));
}

void SoundSystem::removeMuteReason(unsigned reason) {
  if (instance()) instance()->changeMuteReasons(instance()->m_muteReasons & ~(1u << (reason & 31)));
}

void SoundSystem::changeMuteReasons(uint32_t reasons) {
  const uint32_t old = m_muteReasons;
  m_muteReasons = reasons;
  // Reasons 0 and 2 together give 5. Removing reason 0 leaves 4, so the sound stays paused;
  // removing reason 2 gives 0 and resumes it.
  if (old == 0 && reasons != 0) {
    zqutil::SoundEngine::getInstance()->pauseAll();
    onExit();
  } else if (old != 0 && reasons == 0) {
    zqutil::SoundEngine::getInstance()->resumeAll();
    onEnter();
  }
}

}  // namespace vorrak
