#ifndef VORRAK_SHOP_SERVICEMODULEWRITER_H
#define VORRAK_SHOP_SERVICEMODULEWRITER_H

#include <string>

namespace vorrak {

class LibraryDelegate;

/// Where LibraryDelegate's module configuration goes: the framework's interstitial,
/// virtual-currency and dialog services. Tests install a writer that records the calls.
class ServiceModuleWriter {
 public:
  enum Service { kInterstitials, kVirtualCurrency, kDialogs };

  virtual ~ServiceModuleWriter() = default;

  /// The installed writer; the one that reaches the services when none is installed.
  static ServiceModuleWriter& get();
  /// Not owned; null restores the default.
  static void install(ServiceModuleWriter* writer);

  virtual void setItemData(Service service, const std::string& key, const std::string& value);
  /// Registers the delegate for every module (interstitials and virtual currency).
  virtual void addDelegate(Service service, LibraryDelegate* delegate);
  virtual void initialize(Service service);
  /// The next access to the dialog service makes a new, unconfigured one.
  virtual void purgeDialogs();
  virtual void requestCurrencyUpdate(const std::string& moduleId);
};

}  // namespace vorrak

#endif
