/*
 * Runs the sound engine inside a test on a clock the test moves by hand. SetUp puts a temporary
 * folder on the search path, a test writes its sounds there and starts the engine, and step or
 * advance moves mix, director and queue forward together. TearDown undoes the global settings so
 * that they do not leak into the next test.
 */
#include "GxAudioTestSupport.h"

#include <cmath>

#include "files/GxFileUtils.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/audio/SoundBackendOpenAL.h"
#include "framework/core/audio/SoundEngine.h"

namespace gxtest {

void GxSoundTest::SetUp() {
  GxEngineTest::SetUp();
  // The clock captures this fixture, so TearDown has to remove it before the fixture is destroyed.
  zqplatform::MainDispatchQueue::setClock([this] { return queueTime; });
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  m_savedSearchPaths = files->getSearchPaths();
  std::vector<std::string> paths = m_savedSearchPaths;
  // First in the list, so the test's files are found before others of the same name; the cache is
  // purged because it may hold paths from the old list.
  paths.insert(paths.begin(), resources.path());
  files->setSearchPaths(paths);
  files->purgeCachedEntries();
}

void GxSoundTest::TearDown() {
  // Last kept first, as owners outlive what they own.
  for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) (*it)->release();
  m_kept.clear();
  zqutil::SoundEngine::purgeInstance();
  // End notices still queued release their players.
  frame(0);
  zqplatform::MainDispatchQueue::drain();
  zqplatform::MainDispatchQueue::setClock(nullptr);
  zqutil::SoundBackendOpenAL::setOutputSettings(zqutil::SoundOutputSettings());
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  files->setSearchPaths(m_savedSearchPaths);
  files->purgeCachedEntries();
  GxEngineTest::TearDown();
}

void GxSoundTest::writeTone(const std::string& name, int frames, int channels, int sampleRate, float frequency,
                            float amplitude) {
  writeSoundFile(name, encodeOggVorbis(sineTone(frames, channels, sampleRate, frequency, amplitude), channels,
                                       sampleRate));
}

void GxSoundTest::writeSoundFile(const std::string& name, const std::string& bytes) {
  resources.write("sounds/" + name + ".ogg", bytes);
}

void GxSoundTest::startEngine(bool silent) {
  zqutil::SoundOutputSettings settings;
  if (silent)
    settings.deviceName = "no such sound device";
  else
    settings.loopback = true;
  settings.loopbackFrequency = kMixRate;
  // The settings must be in place before the engine initializes, as that is when they take effect.
  zqutil::SoundBackendOpenAL::setOutputSettings(settings);
  zqutil::SoundEngine::getInstance()->initialize();
}

MixLevels GxSoundTest::render(double seconds) {
  const int frames = static_cast<int>(std::lround(seconds * kMixRate));
  MixLevels levels;
  if (frames <= 0) return levels;
  // The mix is interleaved, left then right: 1/60 s is 735 frames and so 1470 floats.
  m_mix.resize(static_cast<size_t>(frames) * 2);
  if (!zqutil::SoundBackendOpenAL::renderLoopback(m_mix.data(), frames)) return levels;
  double left = 0, right = 0;
  for (int i = 0; i < frames; ++i) {
    left += m_mix[2 * i] * m_mix[2 * i];
    right += m_mix[2 * i + 1] * m_mix[2 * i + 1];
  }
  // A sine of amplitude 0.5 that reaches a side unchanged measures about 0.35.
  levels.left = static_cast<float>(std::sqrt(left / frames));
  levels.right = static_cast<float>(std::sqrt(right / frames));
  return levels;
}

MixLevels GxSoundTest::step(double seconds) {
  const MixLevels levels = render(seconds);
  // The clock moves before the queue is drained, so work that falls due within this step runs in
  // it.
  queueTime += seconds;
  frame(seconds);
  zqplatform::MainDispatchQueue::drain();
  zqutil::soundEngineUpdateHook();
  return levels;
}

MixLevels GxSoundTest::advance(double seconds, double frame) {
  MixLevels levels;
  // Rounded to whole steps: 0.5 s at 1/60 makes 30, and less than half a frame makes none and
  // answers zero levels.
  const int frames = static_cast<int>(std::lround(seconds / frame));
  for (int i = 0; i < frames; ++i) levels = step(frame);
  return levels;
}

}  // namespace gxtest
