#ifndef ZQUTIL_AUDIO_SOUNDRESOURCE_H
#define ZQUTIL_AUDIO_SOUNDRESOURCE_H

#include <memory>
#include <string>

#include "base/GxObject.h"

namespace zqutil {

/// The loaded form of one sound file, shared by the players of that sound in one pool. Made
/// only through SoundEngine::loadSound; the sound "a/b" is the file "sounds/a/b.ogg".
class SoundResource : public gx::GxObject {
 public:
  /// Stores the sound name; subclasses then load and answer whether that worked.
  virtual bool init(const std::string& poolName, const std::string& soundName);

  const std::string& getName() const { return m_name; }

 private:
  std::string m_name;
};

/// The whole bytes of a sound file.
struct SoundFileData {
  std::unique_ptr<unsigned char[]> bytes;
  size_t size = 0;
};

/// Reads "sounds/" + name + ".ogg" through the search paths, without the missing-file popup.
/// False when nothing or nothing but an empty file came back.
bool readSoundFile(const std::string& soundName, SoundFileData& file);

}  // namespace zqutil

#endif
