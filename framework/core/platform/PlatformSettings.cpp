/*
 * Holds the one settings object, built on the first call.
 */
#include "framework/core/platform/PlatformSettings.h"

namespace zqplatform {

PlatformSettings& platformSettings() {
  static PlatformSettings settings;
  return settings;
}

}  // namespace zqplatform
