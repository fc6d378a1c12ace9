// Device, identity and thread queries of the platform side.
#include <SDL.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <uuid/uuid.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <thread>

#include "files/GxUserDefault.h"
#include "files/GxUserDirectories.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/core/platform/PlatformSettings.h"
#include "platform/linux/GxGLSurface.h"

#ifndef ZQ_PACKAGE_NAME
// Used when the build defines no name of its own. The name also goes into the news address and the
// HTTP user agent.
#define ZQ_PACKAGE_NAME "com.zq.vorrak"
#endif
#ifndef ZQ_VERSION_NUMBER
// Likewise a fallback for the build's own definition; startup() stores it as the last viewed
// version on a first run.
#define ZQ_VERSION_NUMBER "0"
#endif

namespace zqplatform {

namespace {

// Static initialisation runs on the main thread.
const std::thread::id g_mainThread = std::this_thread::get_id();

// Another key would give existing installations a new identifier, since the stored one would no
// longer be found.
constexpr const char* kUserIdentifierKey = "userIdentifier";

// Narrows the half-open range [begin, end) from both sides; a text of nothing but spaces ends with
// begin == end and gives an empty string. The casts matter because std::isspace is undefined for
// negative char values.
std::string trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::string FrameworkWrapper::getDeviceName() {
  utsname names{};
  if (uname(&names) != 0) return "unknown";
  return names.machine;
}

// A file that is missing or blank leaves the string empty and so ends as "unknown". The file is
// read anew on each call.
std::string FrameworkWrapper::getVendorName() {
  std::ifstream file(platformSettings().vendorFile);
  std::string vendor;
  if (file) std::getline(file, vendor);
  vendor = trimmed(vendor);
  return vendor.empty() ? "unknown" : vendor;
}

std::string FrameworkWrapper::getPackageName() { return ZQ_PACKAGE_NAME; }

std::string FrameworkWrapper::getVersionNumber() { return ZQ_VERSION_NUMBER; }

std::string FrameworkWrapper::getRandomUUID() {
  uuid_t id;
  uuid_generate_random(id);
  // 36 characters of text and the closing zero.
  char text[37] = {};
  uuid_unparse_upper(id, text);
  return text;
}

// The first call makes the identifier and flushes it at once, so that a crash soon after does not
// lead to a different one on the next run. Later calls return the stored value.
std::string FrameworkWrapper::getUniqueInstallationID() {
  gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
  std::string id = defaults->getStringForKey(kUserIdentifierKey);
  if (!id.empty()) return id;
  id = getRandomUUID();
  if (id.empty()) return id;
  defaults->setStringForKey(kUserIdentifierKey, id);
  defaults->flush();
  return id;
}

// Surface width over window width: a surface 2560 wide in a window 1280 wide gives 2.0. Without a
// surface or a positive window width the scale is 1.0, which also keeps the division from meeting
// zero.
double FrameworkWrapper::getScreenScale() {
  gx::GxGLSurface* surface = gx::GxGLSurface::sharedSurface();
  if (!surface || surface->getWindowWidth() <= 0) return 1.0;
  return static_cast<double>(surface->getWidth()) / surface->getWindowWidth();
}

FrameworkWrapper::ScreenSize FrameworkWrapper::getScreenSize() {
  gx::GxGLSurface* surface = gx::GxGLSurface::sharedSurface();
  if (!surface) return {0, 0};
  return {static_cast<double>(surface->getWindowWidth()), static_cast<double>(surface->getWindowHeight())};
}

// Scales a base of 160 and cuts off the fraction: scale 1.0 gives 160, scale 1.5 gives 240.
int FrameworkWrapper::getDisplayDensity() {
  // A desktop is neither a phone nor a tablet.
  return static_cast<int>(getScreenScale() * 160);
}

int64_t FrameworkWrapper::getMemorySize() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // totalram counts units of mem_unit bytes; it is widened first so that the product is computed
  // in 64 bits.
  return static_cast<int64_t>(info.totalram) * info.mem_unit;
}

std::string FrameworkWrapper::getExternalStorageDirectory() { return gx::gxUserDataDirectory(); }

void FrameworkWrapper::setKeepScreenOn(bool on) {
  // Before SDL's video part is up the wish is dropped, not remembered; the caller has to repeat it
  // later.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (on) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

std::string FrameworkWrapper::getThreadInfo() {
  if (isRunningOnMainThread()) return "UI Thread";
  std::ostringstream text;
  text << "Thread " << std::this_thread::get_id();
  return text.str();
}

bool FrameworkWrapper::isRunningOnMainThread() { return std::this_thread::get_id() == g_mainThread; }

}  // namespace zqplatform
