#ifndef ZQPLATFORM_PLATFORMBACKEND_H
#define ZQPLATFORM_PLATFORMBACKEND_H

#include <functional>
#include <memory>
#include <string>

#include "framework/core/ItemData.h"

namespace zqplatform {

/// A backend object of the platform side; each service's backend interface derives from it.
class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;
  /// Runs on the main queue once every module of the service exists.
  virtual void setup() {}
  /// Runs on the main queue after the module was removed.
  virtual void dispose() {}
};

/// Makes a backend from (module id, the module's item data); null when the configuration
/// is unusable.
using PlatformBackendFactory =
    std::function<std::shared_ptr<PlatformBackend>(const std::string& moduleId, const ItemDictionary& items)>;

/// The backend classes built into the program, by class name: one table, filled at start-up
/// (see PlatformBackendTable.cpp). Null for a name it does not hold.
const PlatformBackendFactory* findPlatformBackendClass(const std::string& className);

}  // namespace zqplatform

#endif
