/*
 * Fills the settings once, at the first call of offerwallSettings; the environment variable is not
 * read again, and changes made through the reference last.
 */
#include "framework/services/virtualcurrency/platform/OfferwallSettings.h"

#include <cstdlib>

namespace zqplatform {

namespace {

OfferwallSettings makeSettings() {
  OfferwallSettings settings;
  if (const char* catalogue = std::getenv("VORRAK_OFFER_CATALOGUE")) settings.catalogueFile = catalogue;
  return settings;
}

}  // namespace

OfferwallSettings& offerwallSettings() {
  static OfferwallSettings settings = makeSettings();
  return settings;
}

}  // namespace zqplatform
