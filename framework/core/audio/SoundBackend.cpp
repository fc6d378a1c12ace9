/*
 * Gives backends a default way to make pools, so a backend need only supply its players and
 * resources.
 */
#include "framework/core/audio/SoundBackend.h"

#include "framework/core/audio/SoundPool.h"

namespace zqutil {

SoundPool* SoundBackend::createPool(const std::string& name, int maxPlayers, int channel, int sampleRate,
                                    int channelCount) {
  return createInitialised<SoundPool>(name, maxPlayers, channel, sampleRate, channelCount);
}

}  // namespace zqutil
