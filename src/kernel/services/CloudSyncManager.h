#ifndef VORRAK_SERVICES_CLOUDSYNCMANAGER_H
#define VORRAK_SERVICES_CLOUDSYNCMANAGER_H

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/services/cloudstorage/CloudStorageDelegate.h"

namespace solvane {

class CloudDataAdapter;

/// The entry to cloud saves: configures the cloud storage service for one module, hears that
/// module to know when a snapshot list is loading, and hands out one shared adapter per snapshot
/// key. A game derives from it and says whether cloud sync is switched on.
class CloudSyncManager : public zqutil::CloudStorageDelegate {
 public:
  struct Settings {
    /// Bit 0: debug log lines.
    int flags = 0;
    /// The module's cloud storage backend; "dummy" accepts everything and never answers.
    std::string backend = "dummy";
  };
  /// Makes the adapters instead of the built-in ones (tests); empty for the built-in ones.
  using AdapterFactory = std::function<std::shared_ptr<CloudDataAdapter>(CloudSyncManager*, const std::string& key)>;

  CloudSyncManager(std::string moduleId, Settings settings);
  /// As shutdown. Adapters must not outlive their sync manager.
  ~CloudSyncManager() override;

  virtual bool isEnabled() const = 0;
  /// Initialises or shuts down as isEnabled says.
  virtual void updateEnabled() = 0;

  /// Declares the module, registers as its delegate and initialises the cloud storage manager;
  /// nothing while disabled or initialised. Adapters made later hear the service after it.
  void init();
  /// Deletes the cloud storage manager with its connectors, snapshots and delegate lists.
  void shutdown();
  bool isInitialized() const { return m_initialized; }

  bool isFlagSet(int bit) const { return bit >= 0 && bit < 32 && (m_settings.flags >> bit & 1) != 0; }
  const std::string& getModuleId() const { return m_moduleId; }
  /// Whether cloud saves can be offered: the module's cloud storage can be used.
  bool isSupported();
  /// Whether cloud storage can be used now: always.
  virtual bool isAvailable() const { return true; }

  /// The live adapter of the key, else a new one; the manager itself keeps none alive.
  std::shared_ptr<CloudDataAdapter> getAdapter(const std::string& key);
  void setAdapterFactory(AdapterFactory factory) { m_adapterFactory = std::move(factory); }
  /// Loads the snapshot list unless a load is running.
  void refresh();
  bool isRefreshing() const { return m_refreshing; }

  void onLogin(const std::string& moduleId) override;
  void onLoginFailed(const std::string& moduleId) override;
  void onLogout(const std::string& moduleId) override;
  void onReceivedSnapshots(const std::string& moduleId,
                           const std::vector<zqutil::CloudStorageSnapshot*>& snapshots) override;
  void onFailedToReceiveSnapshots(const std::string& moduleId) override;
  void onSnapshotOpened(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot, bool isNew) override;
  void onFailedToOpenSnapshot(const std::string& moduleId, const std::string& name) override;
  void onSnapshotOpenConflict(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) override;
  void onSnapshotSaved(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) override;
  void onFailedToSaveSnapshot(const std::string& moduleId, const std::string& name) override;
  void onSnapshotDeleted(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) override;
  void onFailedToDeleteSnapshot(const std::string& moduleId, const std::string& name) override;
  void onSnapshotSelected(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot, bool isNew) override;
  void onUIClosed(const std::string& moduleId) override;

 private:
  void log(const std::string& moduleId, const char* callback) const;
  void log(const std::string& moduleId, const char* callback, const std::string& name) const;
  void log(const std::string& moduleId, const char* callback, const std::string& name, bool isNew) const;

  std::string m_moduleId;
  Settings m_settings;
  bool m_initialized = false;
  bool m_refreshing = false;
  /// One entry per key ever asked for; a dead one is replaced on the next request.
  std::map<std::string, std::weak_ptr<CloudDataAdapter>> m_adapters;
  AdapterFactory m_adapterFactory;
};

}  // namespace solvane

#endif
