/*
 * Holds the parts of the service managers that do not depend on their template types: taking item
 * keys apart, matching platform codes and writing the shared log lines.
 */
#include "framework/services/AbstractManager.h"

#include "base/GxLog.h"
#include "framework/core/Framework.h"

namespace zqinternal {
namespace managerdetail {

namespace {

struct PlatformPrefix {
  const char* text;
  int code;
};

// The dot belongs to the prefix, so a module called "iosgame" is not taken for a platform.
constexpr PlatformPrefix kPlatformPrefixes[] = {
    {"android.", 1}, {"ios.", 2}, {"wp8.", 3}, {"winrt.", 4}, {"linux.", 5},
};

}  // namespace

// "android.ads.key.x" gives platform 1, module "ads" and item "key.x", since the first dot after
// the prefix splits. "ios.key" is refused: the prefix is taken off first and "key" has no dot
// left. On refusal platform is already set, but moduleId and itemKey are untouched.
bool splitItemKey(const std::string& key, std::string& moduleId, std::string& itemKey, int& platform) {
  std::string rest = key;
  platform = kAllPlatforms;
  for (const PlatformPrefix& prefix : kPlatformPrefixes) {
    if (rest.rfind(prefix.text, 0) == 0) {
      platform = prefix.code;
      rest.erase(0, std::char_traits<char>::length(prefix.text));
      break;
    }
  }
  const size_t dot = rest.find('.');
  if (dot == std::string::npos) {
    gx::engineLog("Cannot set item data for key %s: No module identifier and item key separated by a dot.",
                  key.c_str());
    return false;
  }
  moduleId = rest.substr(0, dot);
  itemKey = rest.substr(dot + 1);
  return true;
}

bool platformApplies(int platform) { return platform == kAllPlatforms || platform == zqutil::Framework::getPlatform(); }

void logRefusedItem(const std::string& key) {
  gx::engineLog("Cannot set item data for key %s: Backend is already initialized.", key.c_str());
}

void logUndeclaredModule(const std::string& moduleId) {
  gx::engineLog("Warning: no module has been configured for the identifier %s", moduleId.c_str());
}

void logMissingModule(const std::string& moduleId) { gx::engineLog("Module %s", moduleId.c_str()); }

}  // namespace managerdetail
}  // namespace zqinternal
