// A sound file read through the resource code: decoded whole into an effect's buffer, and
// streamed as music (looping, so the rewind runs too) on OpenAL Soft's loopback device.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "files/GxFileUtils.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundBackendOpenAL.h"
#include "framework/core/audio/SoundEngine.h"

namespace {

std::string g_folder;
std::string g_soundPath;
float g_mix[2 * 4096];

void tearDown() {
  zqutil::SoundEngine::purgeInstance();
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace

// The engine logs every refusal to standard output; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  std::string folder = (std::filesystem::temp_directory_path() / "fuzz-sound-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 0;
  g_folder = folder;
  std::atexit(tearDown);
  std::filesystem::create_directories(folder + "/sounds");
  g_soundPath = folder + "/sounds/fuzz.ogg";
  gx::GxFileUtils::sharedFileUtils()->setSearchPaths({folder + "/"});

  zqutil::SoundOutputSettings output;
  output.loopback = true;
  zqutil::SoundBackendOpenAL::setOutputSettings(output);
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();
  engine->initialize();
  engine->createPool("fx", 4, zqutil::kEffectsChannel, 22050, 1);
  engine->createPool("music", 2, zqutil::kMusicChannel, 22050, 2);
  gx::GxDirector::sharedDirector()->startAnimation();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(g_soundPath, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  zqutil::SoundEngine* engine = zqutil::SoundEngine::getInstance();

  engine->loadSound("fx", "fuzz");
  engine->unloadSound("fx", "fuzz");

  if (zqutil::AudioPlayer* music = engine->createPlayer("music", "fuzz")) {
    music->setLooping(true);
    music->play();
    for (int frame = 0; frame < 4; ++frame) {
      zqutil::SoundBackendOpenAL::renderLoopback(g_mix, 4096);
      engine->update();
    }
    music->stop();
  }
  engine->unloadSound("music", "fuzz");
  // End notices wait in the director's queue; a frame hands them over.
  gx::GxDirector::sharedDirector()->mainLoop();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
