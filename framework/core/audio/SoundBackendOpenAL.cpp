/*
 * Opens an OpenAL device, real or loopback, and makes the players and resources that use it. init
 * opens the device, creates the context, makes it current, then publishes a new generation number
 * and installs the per-frame hook; closeDevice undoes the device part in reverse. The file's
 * globals hold the settings for the next init, the live generation and the live loopback device.
 * Players compare their own generation with the live one before touching OpenAL names.
 */
#include "framework/core/audio/SoundBackendOpenAL.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "base/GxLog.h"
#include "framework/core/audio/AudioPlayerOpenAL.h"
#include "framework/core/audio/AudioPlayerOpenALStream.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/core/audio/SoundPool.h"
#include "framework/core/audio/SoundResourceOpenAL.h"
#include "framework/core/audio/SoundResourceOpenALStream.h"
#include "platform/linux/GxDirectorCaller.h"

namespace zqutil {

namespace {

SoundOutputSettings g_settings;
// Only ever grows, so a number is not given out again after its backend has closed, while
// g_liveGeneration falls back to 0.
unsigned int g_lastGeneration = 0;
unsigned int g_liveGeneration = 0;
// Borrowed from the backend that opened it; closeDevice clears it before closing the device.
ALCdevice* g_loopbackDevice = nullptr;

struct LoopbackFunctions {
  LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT isFormatSupported = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
};

// Looked up once, on the first call. Without the extension the pointers stay null, which
// openLoopbackDevice checks.
const LoopbackFunctions& loopbackFunctions() {
  static const LoopbackFunctions functions = [] {
    LoopbackFunctions found;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return found;
    found.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    found.isFormatSupported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    found.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return found;
  }();
  return functions;
}

// Writes seven values to attributes, three pairs and the closing 0, so the caller must provide at
// least that room. On failure attributes stays untouched and no device is left open.
ALCdevice* openLoopbackDevice(const SoundOutputSettings& settings, ALCint* attributes) {
  const LoopbackFunctions& loopback = loopbackFunctions();
  if (!loopback.open || !loopback.isFormatSupported || !loopback.render) return nullptr;
  ALCdevice* device = loopback.open(nullptr);
  if (!device) return nullptr;
  if (!loopback.isFormatSupported(device, settings.loopbackFrequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    alcCloseDevice(device);
    return nullptr;
  }
  const ALCint format[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                           ALC_FREQUENCY, settings.loopbackFrequency, 0};
  std::copy(std::begin(format), std::end(format), attributes);
  return device;
}

// ALSA's error handler takes this form; ours says nothing.
void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// While a device is probed, ALSA would print a screenful of errors on a machine without a sound
// card, and OpenAL one more: a missing device is reported by our own line instead. ALSA is
// reached through the library OpenAL itself loads, so nothing links against it.
class QuietDeviceProbe {
 public:
  QuietDeviceProbe() {
    // OpenAL reads its log level on its first call; a level the user set is kept.
    static const bool quietLog = setenv("ALSOFT_LOGLEVEL", "0", 0) == 0;
    (void)quietLog;
    // If the library or the function is not found, m_setHandler stays null and the probe runs with
    // ALSA's messages as they are.
    m_alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (m_alsa) m_setHandler = reinterpret_cast<SetHandler>(dlsym(m_alsa, "snd_lib_error_set_handler"));
    if (m_setHandler) m_setHandler(&silentAlsaError);
  }
  ~QuietDeviceProbe() {
    // Must come before dlclose, which may unload the code behind m_setHandler.
    if (m_setHandler) m_setHandler(nullptr);  // ALSA's own handler again
    if (m_alsa) dlclose(m_alsa);
  }
  QuietDeviceProbe(const QuietDeviceProbe&) = delete;
  QuietDeviceProbe& operator=(const QuietDeviceProbe&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);

  void* m_alsa = nullptr;
  SetHandler m_setHandler = nullptr;
};

}  // namespace

int takeOpenALError() { return alGetError(); }

SoundBackendOpenAL* SoundBackendOpenAL::create() {
  auto* backend = new SoundBackendOpenAL();
  return gx::gxCreated(backend, backend->init());
}

void SoundBackendOpenAL::setOutputSettings(const SoundOutputSettings& settings) { g_settings = settings; }

const SoundOutputSettings& SoundBackendOpenAL::getOutputSettings() { return g_settings; }

bool SoundBackendOpenAL::renderLoopback(float* samples, int frames) {
  // A live loopback device implies that the render function was found. The caller's array needs
  // two floats per frame: 512 frames take 1024.
  if (!g_loopbackDevice || !samples || frames <= 0) return false;
  loopbackFunctions().render(g_loopbackDevice, samples, frames);
  return true;
}

unsigned int SoundBackendOpenAL::liveGeneration() { return g_liveGeneration; }

bool SoundBackendOpenAL::init() {
  ALCint attributes[8] = {0};
  ALCdevice* device = nullptr;
  if (g_settings.loopback) {
    device = openLoopbackDevice(g_settings, attributes);
  } else {
    // Scoped to this branch, so ALSA's own handler is back as soon as the open returns.
    QuietDeviceProbe quiet;
    device = alcOpenDevice(g_settings.deviceName.empty() ? nullptr : g_settings.deviceName.c_str());
  }
  if (!device) {
    gx::engineLog("Failed to open OpenAL default device");
    return false;
  }
  // Stored at once, so closeDevice can release it if a later step fails.
  m_device = device;
  ALCcontext* context = alcCreateContext(device, g_settings.loopback ? attributes : nullptr);
  if (!context) {
    closeDevice();
    gx::engineLog("Failed to create OpenAL context");
    return false;
  }
  m_context = context;
  if (!alcMakeContextCurrent(context)) {
    closeDevice();
    gx::engineLog("Failed to set OpenAL context");
    return false;
  }
  // Numbered only once the context is current, so a nonzero m_generation marks a backend that
  // started fully. The first backend gets 1; after it closes the live number is 0, and the next
  // gets 2, which leaves names made under 1 stale.
  m_generation = g_liveGeneration = ++g_lastGeneration;
  if (g_settings.loopback) g_loopbackDevice = device;
  gx::GxDirectorCaller::sharedDirectorCaller()->setSoundEngineUpdateFunc(&soundEngineUpdateHook);
  return true;
}

SoundBackendOpenAL::~SoundBackendOpenAL() {
  // A backend whose init failed installed no hook, and must not remove the one another backend may
  // have set.
  if (m_generation != 0) gx::GxDirectorCaller::sharedDirectorCaller()->setSoundEngineUpdateFunc(nullptr);
  closeDevice();
}

void SoundBackendOpenAL::closeDevice() {
  // Only the newest backend resets the live number; an older one closing late leaves its
  // successor's in place.
  if (m_generation != 0 && m_generation == g_liveGeneration) g_liveGeneration = 0;
  if (g_loopbackDevice == m_device) g_loopbackDevice = nullptr;
  if (m_context) {
    // A current context must be released before it is destroyed, and a device cannot be closed
    // while it still has contexts, so the order is context, then device.
    if (alcGetCurrentContext() == m_context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(m_context));
    m_context = nullptr;
  }
  if (m_device) {
    alcCloseDevice(static_cast<ALCdevice*>(m_device));
    m_device = nullptr;
  }
}

AudioPlayer* SoundBackendOpenAL::createPlayer(const std::string& poolName, const std::string& soundName) {
  SoundPool* pool = SoundEngine::getInstance()->getSoundPool(poolName);
  if (!pool) return nullptr;
  // Must choose by the same rule as createResource: the stream player casts its resource to
  // SoundResourceOpenALStream and does not play when it is of another type.
  if (pool->getChannel() == kMusicChannel) return createInitialised<AudioPlayerOpenALStream>(poolName, soundName);
  return createInitialised<AudioPlayerOpenAL>(poolName, soundName);
}

SoundResource* SoundBackendOpenAL::createResource(const std::string& poolName, const std::string& soundName) {
  SoundPool* pool = SoundEngine::getInstance()->getSoundPool(poolName);
  if (!pool) return nullptr;
  if (pool->getChannel() == kMusicChannel)
    return createInitialised<SoundResourceOpenALStream>(poolName, soundName);
  return createInitialised<SoundResourceOpenAL>(poolName, soundName);
}

}  // namespace zqutil
