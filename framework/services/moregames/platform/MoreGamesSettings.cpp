/*
 * Holds the one settings object, built on first use.
 */
#include "framework/services/moregames/platform/MoreGamesSettings.h"

namespace zqplatform {

MoreGamesSettings& moreGamesSettings() {
  static MoreGamesSettings settings;
  return settings;
}

}  // namespace zqplatform
