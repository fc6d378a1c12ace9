/*
 * Fills in the billing service's catalogue path with the installed file when no path has been set,
 * then has the local store read it.
 */
#include "shop/StoreCatalogueChoice.h"

#include <string>

#include "base/GxLog.h"
#include "files/GxFileUtils.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/billing/platform/LocalStore.h"

namespace vorrak {

void chooseStoreCatalogue() {
  // A reference, so the assignment further down changes the shared setting itself; it has to come
  // before the reload.
  std::string& catalogue = zqplatform::serviceSettings().storeCatalogueFile;
  if (!catalogue.empty()) return;
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  const std::string installed = files->fullPathForFilename(kInstalledStoreCatalogue);
  if (!files->fileExists(installed)) {
    gx::engineLog("Store: no catalogue installed; purchases are not supported");
    return;
  }
  catalogue = installed;
  // A store read before now had no catalogue.
  zqplatform::LocalStore::reload();
}

}  // namespace vorrak
