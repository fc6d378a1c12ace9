#ifndef ZQUTIL_AUDIO_SOUNDBACKEND_H
#define ZQUTIL_AUDIO_SOUNDBACKEND_H

#include <string>

#include "base/GxObject.h"

namespace zqutil {

class AudioPlayer;
class SoundPool;
class SoundResource;

/// Sound output for one or both channels: makes the pools, resources and players of the
/// channels it serves. Everything it makes comes back initialised and autoreleased, or null
/// when that initialisation failed.
class SoundBackend : public gx::GxObject {
 public:
  /// Prepares the output; false means the backend is unusable.
  virtual bool init() = 0;
  /// Null for a pool that is not registered.
  virtual AudioPlayer* createPlayer(const std::string& poolName, const std::string& soundName) = 0;
  virtual SoundPool* createPool(const std::string& name, int maxPlayers, int channel, int sampleRate,
                                int channelCount);
  virtual SoundResource* createResource(const std::string& poolName, const std::string& soundName) = 0;

 protected:
  /// A new T, initialised with the arguments and autoreleased; null when init fails.
  template <typename T, typename... Args>
  static T* createInitialised(const Args&... args) {
    T* object = new T();
    return gx::gxCreated(object, object->init(args...));
  }
};

}  // namespace zqutil

#endif
