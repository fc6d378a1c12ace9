#ifndef GX_TESTS_GXAUDIOTESTSUPPORT_H
#define GX_TESTS_GXAUDIOTESTSUPPORT_H

#include <string>
#include <vector>

#include "GxEngineTest.h"
#include "GxOggEncoder.h"
#include "GxTempDir.h"

namespace gxtest {

/// Loudness of one stretch of the stereo mix.
struct MixLevels {
  float left = 0;
  float right = 0;
  float loudest() const { return left > right ? left : right; }
};

/// The headless engine plus real sound: the OpenAL backend on OpenAL Soft's loopback device,
/// sounds written as tiny Ogg files into a temporary "sounds/" folder on the search path, and
/// one clock for the director, the framework's main queue and the mix.
class GxSoundTest : public GxEngineTest {
 protected:
  static constexpr int kMixRate = 44100;

  void SetUp() override;
  void TearDown() override;

  /// Writes sounds/<name>.ogg: a sine tone of `frames` samples per channel.
  void writeTone(const std::string& name, int frames, int channels = 1, int sampleRate = 22050,
                 float frequency = 440, float amplitude = 0.5f);
  /// Writes sounds/<name>.ogg with the bytes given.
  void writeSoundFile(const std::string& name, const std::string& bytes);
  /// Makes the engine (OpenAL on the loopback device unless `silent`, then the silent fallback).
  void startEngine(bool silent = false);
  /// Mixes `seconds` of sound and answers the RMS level of each side.
  MixLevels render(double seconds);
  /// One frame of `seconds`: the sound of that time is mixed, then the director's frame, the
  /// main queue and the sound hook run, in the frame driver's order.
  MixLevels step(double seconds = 1.0 / 60);
  /// Steps whole frames until `seconds` have passed; answers the levels of the last frame.
  MixLevels advance(double seconds, double frame = 1.0 / 60);
  /// Retains the object until the end of the test; the last kept is released first.
  template <typename T>
  T* keep(T* object) {
    if (object) {
      object->retain();
      m_kept.push_back(object);
    }
    return object;
  }

  TempDir resources;
  double queueTime = 500;

 private:
  std::vector<std::string> m_savedSearchPaths;
  std::vector<gx::GxObject*> m_kept;
  std::vector<float> m_mix;
};

}  // namespace gxtest

#endif
