/*
 * Creates autoreleased effects and sends their play and stop to the haptics manager.
 */
#include "framework/services/haptics/HapticsPlayer.h"

#include "framework/services/haptics/HapticsManager.h"

namespace zqutil {

HapticsPlayer* HapticsPlayer::create(int effectId, int value, float intensity) {
  return gx::gxAutorelease(new HapticsPlayer(effectId, value, intensity));
}

// The manager receives a pointer to an object being destroyed, so no connector may keep it once
// stop returns.
HapticsPlayer::~HapticsPlayer() { stop(); }

void HapticsPlayer::play() { HapticsManager::getInstance()->play(this); }

void HapticsPlayer::stop() { HapticsManager::getInstance()->stop(this); }

}  // namespace zqutil
