#ifndef ZQUTIL_AUDIO_SOUNDRESOURCEOPENAL_H
#define ZQUTIL_AUDIO_SOUNDRESOURCEOPENAL_H

#include "framework/core/audio/SoundResource.h"

namespace zqutil {

/// A sound effect decoded whole, once, into one OpenAL buffer that its players share.
class SoundResourceOpenAL : public SoundResource {
 public:
  ~SoundResourceOpenAL() override;
  /// Reads and decodes the file; logs and fails for a missing, empty or damaged one.
  bool init(const std::string& poolName, const std::string& soundName) override;

  /// 0 when none.
  unsigned int getBuffer() const { return m_buffer; }

 private:
  unsigned int m_buffer = 0;
  unsigned int m_generation = 0;
};

}  // namespace zqutil

#endif
