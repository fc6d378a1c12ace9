/*
 * Supplies test backends that write every call they get into one shared log, which tests read
 * through serviceLog(). File-scope registrations tie backend names to factories, and the manager's
 * connectors then log either directly or through a recording platform bridge. The names also cover
 * a failing init, a factory that returns null and a name registered twice.
 */
#include "TestService.h"

#include "framework/core/ItemData.h"

namespace zqtest {

namespace {

using zqinternal::BackendBridge;
using Registration = zqinternal::BackendRegistration<TestConnector>;

// Gives "a=1,b=2". A null dictionary reads "no items", while an empty one gives an empty text, so
// the two can be told apart in the log.
std::string describeItems(const zqplatform::ItemDictionary* items) {
  if (!items) return "no items";
  std::string text;
  for (const auto& [key, value] : *items) text += (text.empty() ? "" : ",") + key + "=" + value;
  return text;
}

BackendBridge recordingBridge() {
  BackendBridge bridge;
  bridge.kind = BackendBridge::kPlatform;
  bridge.configure = [](int receiverId) { serviceLog().push_back("configure " + std::to_string(receiverId)); };
  bridge.create = [](const std::string& moduleId, const std::string& backendData) {
    // The pending items are written down before frameworkEndItemData() ends them.
    serviceLog().push_back("create " + moduleId + " " + backendData + " {" +
                           describeItems(zqplatform::pendingItemData()) + "}");
    frameworkEndItemData();
    // Read at each call, so a test can switch creation to failure after the bridge was made.
    return g_bridgeCreates;
  };
  bridge.init = [](const std::string& moduleId) { serviceLog().push_back("platform init " + moduleId); };
  bridge.dispose = [](const std::string& moduleId) { serviceLog().push_back("dispose " + moduleId); };
  return bridge;
}

// An engine-side backend that logs its init, start and pings; `fails` makes its init fail.
class RecordingConnector : public TestConnector {
 public:
  RecordingConnector(const std::string& moduleId, const std::string& backendId, bool fails)
      : TestConnector(moduleId, backendId, "", BackendBridge()), m_fails(fails) {}
  bool init() override {
    // Logged before the result is returned, so a failing init leaves its line too.
    serviceLog().push_back("init " + m_moduleId);
    return !m_fails;
  }
  void start() override { serviceLog().push_back("start " + m_moduleId); }
  void ping() override { serviceLog().push_back("ping " + m_moduleId + " on " + m_backendId); }

 private:
  bool m_fails;
};

class PlatformConnector : public TestConnector {
 public:
  // Its init and dispose lines come from the bridge, hence "platform init" in the log instead of
  // "init".
  PlatformConnector(const std::string& moduleId, const std::string& backendId)
      : TestConnector(moduleId, backendId, "TestBackendClass", recordingBridge()) {}
  void ping() override { serviceLog().push_back("ping " + m_moduleId + " on " + m_backendId); }
};

class TestDummy : public TestConnector {
 public:
  explicit TestDummy(const std::string& moduleId) : TestConnector(moduleId, "dummy", "", BackendBridge()) {}
  void ping() override { serviceLog().push_back("ping " + m_moduleId + " on dummy"); }
};

// The flag is a template argument, so each variant is a plain function with the two parameters a
// factory takes.
template <bool Fails>
std::unique_ptr<TestConnector> makeRecording(const std::string& moduleId, const std::string& backendName) {
  return std::make_unique<RecordingConnector>(moduleId, backendName, Fails);
}

// These objects are built in the order written, which decides which "failing" comes first.
const Registration kRecording("recording", makeRecording<false>);
const Registration kPool("metaconfig", makeRecording<false>);
const Registration kFailing("failing", makeRecording<true>);
const Registration kFailingAgain("failing", makeRecording<false>);  // the first registration stays
const Registration kNoConnector("none", [](const std::string&, const std::string&) { return nullptr; });
const Registration kPlatform("platform", [](const std::string& moduleId, const std::string& backendName) {
  return std::unique_ptr<TestConnector>(std::make_unique<PlatformConnector>(moduleId, backendName));
});

}  // namespace

bool g_bridgeCreates = true;

// Created on first use, so it is ready even for code that runs during static initialisation.
std::vector<std::string>& serviceLog() {
  static std::vector<std::string> log;
  return log;
}

std::unique_ptr<TestConnector> TestManager::createDummyBackend(const std::string& moduleId) {
  return std::make_unique<TestDummy>(moduleId);
}

}  // namespace zqtest
