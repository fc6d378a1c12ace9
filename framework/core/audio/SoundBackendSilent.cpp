/*
 * Makes the clock-driven players and resources used when there is no audio device. init attaches
 * the main queue to the frame driver first, because a player's end arrives through a timer on that
 * queue.
 */
#include "framework/core/audio/SoundBackendSilent.h"

#include "framework/core/MainDispatchQueue.h"
#include "framework/core/audio/AudioPlayerSilent.h"
#include "framework/core/audio/SoundResourceSilent.h"

namespace zqutil {

SoundBackendSilent* SoundBackendSilent::create() {
  auto* backend = new SoundBackendSilent();
  return gx::gxCreated(backend, backend->init());
}

bool SoundBackendSilent::init() {
  zqplatform::MainDispatchQueue::attachToFrameDriver();
  return true;
}

// The channel plays no part here: effects and music get the same type.
AudioPlayer* SoundBackendSilent::createPlayer(const std::string& poolName, const std::string& soundName) {
  return createInitialised<AudioPlayerSilent>(poolName, soundName);
}

SoundResource* SoundBackendSilent::createResource(const std::string& poolName, const std::string& soundName) {
  return createInitialised<SoundResourceSilent>(poolName, soundName);
}

}  // namespace zqutil
