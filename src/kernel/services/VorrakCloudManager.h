#ifndef VORRAK_SERVICES_VORRAKCLOUDMANAGER_H
#define VORRAK_SERVICES_VORRAKCLOUDMANAGER_H

#include "services/CloudSyncManager.h"

namespace vorrak {

/// The game's cloud saves: module "CloudStoragePlugin" on the backend of the service settings
/// ("folder"; "dummy" for none), no debug lines, always switched on.
class VorrakCloudManager : public solvane::CloudSyncManager {
 public:
  /// The game's one instance, made and initialised on first use.
  static VorrakCloudManager* getInstance();
  /// Deletes the instance, which shuts the cloud storage service down (tests, and the next
  /// getInstance reads the settings anew).
  static void purgeInstance();

  bool isEnabled() const override { return true; }
  void updateEnabled() override;

 private:
  VorrakCloudManager();
};

}  // namespace vorrak

#endif
