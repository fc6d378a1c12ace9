/*
 * Forwards module configuration to the framework's managers, or to a substitute. Callers go
 * through get, which picks the installed writer if there is one; the default writer's methods
 * route a call by its service to the matching singleton and keep no state of their own.
 */
#include "shop/ServiceModuleWriter.h"

#include "framework/services/dialog/DialogManager.h"
#include "framework/services/interstitial/InterstitialManager.h"
#include "framework/services/virtualcurrency/VirtualCurrencyManager.h"
#include "shop/LibraryDelegate.h"

namespace vorrak {

namespace {
ServiceModuleWriter s_defaults;
ServiceModuleWriter* s_installed = nullptr;
}  // namespace

ServiceModuleWriter& ServiceModuleWriter::get() { return s_installed ? *s_installed : s_defaults; }

// The pointer is stored as it is, so a writer must be uninstalled with null before it is
// destroyed.
void ServiceModuleWriter::install(ServiceModuleWriter* writer) { s_installed = writer; }

void ServiceModuleWriter::setItemData(Service service, const std::string& key, const std::string& value) {
  // There is no default branch: a new Service value needs a case here and in initialize, or its
  // calls are dropped.
  switch (service) {
    case kInterstitials:
      zqutil::InterstitialManager::getInstance()->setItemData(key, value);
      break;
    case kVirtualCurrency:
      zqutil::VirtualCurrencyManager::getInstance()->setItemData(key, value);
      break;
    case kDialogs:
      zqutil::DialogManager::getInstance()->setItemData(key, value);
      break;
  }
}

// Dialogs match neither test, so for them the call does nothing.
void ServiceModuleWriter::addDelegate(Service service, LibraryDelegate* delegate) {
  if (service == kInterstitials) zqutil::InterstitialManager::getInstance()->addDelegate(delegate);
  if (service == kVirtualCurrency) zqutil::VirtualCurrencyManager::getInstance()->addDelegate(delegate);
}

void ServiceModuleWriter::initialize(Service service) {
  switch (service) {
    case kInterstitials:
      zqutil::InterstitialManager::getInstance()->initialize();
      break;
    case kVirtualCurrency:
      zqutil::VirtualCurrencyManager::getInstance()->initialize();
      break;
    case kDialogs:
      zqutil::DialogManager::getInstance()->initialize();
      break;
  }
}

void ServiceModuleWriter::purgeDialogs() { zqutil::DialogManager::purgeInstance(); }

void ServiceModuleWriter::requestCurrencyUpdate(const std::string& moduleId) {
  zqutil::VirtualCurrencyManager::getInstance()->requestCurrencyUpdate(moduleId);
}

}  // namespace vorrak
