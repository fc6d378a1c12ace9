#ifndef VORRAK_TESTS_SERVICES_CLOUDTESTSUPPORT_H
#define VORRAK_TESTS_SERVICES_CLOUDTESTSUPPORT_H

#include <functional>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "framework/core/GxData.h"
#include "framework/services/cloudstorage/CloudStorageManager.h"
#include "services/CloudDataAdapter.h"
#include "services/CloudSyncManager.h"

namespace vorrak::test {

using CloudLog = std::vector<std::string>;

/// What the recording cloud was asked and what the listeners heard, in one order.
inline CloudLog& cloudLog() {
  static CloudLog log;
  return log;
}

inline CloudLog takeCloudLog() {
  CloudLog taken;
  taken.swap(cloudLog());
  return taken;
}

/// An engine-side cloud that writes each request into cloudLog() and never answers by itself.
class RecordingCloudConnector : public zqinternal::CloudStorageConnector {
 public:
  RecordingCloudConnector(const std::string& moduleId, const std::string& backendId)
      : CloudStorageConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  void login() override {}
  void logout() override {}
  bool isCloudStorageAvailable() override { return true; }
  void showSnapshots(const std::string&, bool, bool) override {}
  void loadSnapshots(bool) override { cloudLog().push_back("load"); }
  void openSnapshot(const std::string& name, bool create) override {
    cloudLog().push_back("open " + name + (create ? " create" : ""));
  }
  void saveSnapshot(const std::string& name, const std::string& description, int64_t value, uint64_t length,
                    const unsigned char* bytes) override {
    cloudLog().push_back("save " + name + " " + description + " " + std::to_string(value) + " " +
                         std::string(reinterpret_cast<const char*>(bytes), length));
  }
  void deleteSnapshot(const std::string& name) override { cloudLog().push_back("delete " + name); }
  void resolveSnapshotConflict(zqutil::CloudStorageSnapshot* snapshot) override {
    cloudLog().push_back("resolve " + snapshot->getName() + " " + snapshot->getDescription());
  }
  void requestCoverImage(const std::string&) override {}

  /// Makes the backend name "recording" available to cloud modules.
  static void registerBackend() {
    static const zqinternal::BackendRegistration<zqinternal::CloudStorageConnector> registration(
        "recording", [](const std::string& moduleId, const std::string& backendName) {
          return std::unique_ptr<zqinternal::CloudStorageConnector>(
              std::make_unique<RecordingCloudConnector>(moduleId, backendName));
        });
  }
};

/// A sync manager of module "Cloud" whose switches the test sets.
class TestSyncManager : public solvane::CloudSyncManager {
 public:
  explicit TestSyncManager(int flags = 0, const std::string& backend = "recording")
      : CloudSyncManager("Cloud", Settings{flags, backend}) {}
  bool isEnabled() const override { return enabled; }
  bool isAvailable() const override { return available; }
  void updateEnabled() override {
    if (enabled)
      init();
    else
      shutdown();
  }
  bool enabled = true;
  bool available = true;
};

/// Writes what an adapter tells it as "<tag> <callback> <details>" into cloudLog(); `onHeard`
/// lets a test act inside a callback.
class RecordingAdapterListener : public solvane::CloudDataAdapterListener {
 public:
  explicit RecordingAdapterListener(std::string tag) : m_tag(std::move(tag)) {}
  void onStateChanged(solvane::CloudDataAdapter*, int state) override { add("state " + std::to_string(state)); }
  void onInfoReceived(solvane::CloudDataAdapter*, const solvane::SnapshotInfo* info) override {
    add(info ? "info " + info->name + " " + info->description + " " + std::to_string(info->value) : "info null");
  }
  void onDataReceived(solvane::CloudDataAdapter*, zqutil::CloudStorageSnapshot* snapshot) override {
    const zqutil::GxData* data = snapshot->getData();
    const auto length = static_cast<size_t>(data->getLength());
    add(length > 64 ? "data of " + std::to_string(length) + " bytes"
                    : "data " + std::string(reinterpret_cast<const char*>(data->getBytes()), length));
  }
  void onDataReceiveFailed(solvane::CloudDataAdapter*) override { add("receiveFailed"); }
  void onDataSent(solvane::CloudDataAdapter*) override { add("sent"); }
  void onDataSendFailed(solvane::CloudDataAdapter*) override { add("sendFailed"); }
  void onDataConflict(solvane::CloudDataAdapter*, zqutil::CloudStorageSnapshot* snapshot) override {
    add("conflict " + snapshot->getName());
  }
  void onDataDeleted(solvane::CloudDataAdapter*) override { add("deleted"); }
  void onDataDeleteFailed(solvane::CloudDataAdapter*) override { add("deleteFailed"); }

  std::function<void(const std::string&)> onHeard;

 private:
  void add(const std::string& text) {
    cloudLog().push_back(m_tag + " " + text);
    if (onHeard) onHeard(text);
  }
  std::string m_tag;
};

/// Hands one answer of the platform side to the cloud storage manager at once, as its frame
/// would; the bytes go along as the message handler would pass them.
inline void answer(int kind, const std::vector<std::string>& args, const std::string& bytes = "") {
  unsigned char* data = nullptr;
  if (!bytes.empty()) {
    data = new unsigned char[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), data);
  }
  if (!zqutil::CloudStorageManager::getInstance()->receiveNativeMessage(kind, "Cloud", args, bytes.size(), data))
    delete[] data;
}

}  // namespace vorrak::test

#endif
