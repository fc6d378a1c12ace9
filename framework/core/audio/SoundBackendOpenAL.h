#ifndef ZQUTIL_AUDIO_SOUNDBACKENDOPENAL_H
#define ZQUTIL_AUDIO_SOUNDBACKENDOPENAL_H

#include <string>

#include "framework/core/audio/SoundBackend.h"

namespace zqutil {

/// Which OpenAL device the backend opens.
struct SoundOutputSettings {
  /// Empty: the default output device.
  std::string deviceName;
  /// OpenAL Soft's loopback device instead: nothing reaches a sound card, and the mix is made
  /// only when renderLoopback asks for it (tests, benchmarks).
  bool loopback = false;
  int loopbackFrequency = 44100;
};

/// Output through OpenAL: effects decoded whole into buffers, music streamed. Installs the
/// engine's per-frame hook in the frame driver while it lives.
class SoundBackendOpenAL : public SoundBackend {
 public:
  static SoundBackendOpenAL* create();
  /// Read by the next init.
  static void setOutputSettings(const SoundOutputSettings& settings);
  static const SoundOutputSettings& getOutputSettings();
  /// Mixes `frames` stereo frames as interleaved floats from the live loopback device; false
  /// when there is none.
  static bool renderLoopback(float* samples, int frames);
  /// Counts the backends that started; OpenAL names made under an older one are stale and
  /// never touched. 0 while no OpenAL backend lives.
  static unsigned int liveGeneration();

  ~SoundBackendOpenAL() override;
  /// Opens the device, makes a context current and installs the per-frame hook.
  bool init() override;
  AudioPlayer* createPlayer(const std::string& poolName, const std::string& soundName) override;
  SoundResource* createResource(const std::string& poolName, const std::string& soundName) override;

 private:
  void closeDevice();

  void* m_device = nullptr;   ///< ALCdevice
  void* m_context = nullptr;  ///< ALCcontext
  unsigned int m_generation = 0;
};

/// Clears OpenAL's error state and answers the error it held (0 for none).
int takeOpenALError();

}  // namespace zqutil

#endif
