#ifndef ZQINTERNAL_TESTS_TESTSERVICE_H
#define ZQINTERNAL_TESTS_TESTSERVICE_H

#include <string>
#include <vector>

#include "framework/services/AbstractManager.h"

// A small service on the templates, whose connectors and bridge write what happens to them
// into one log, so the tests can check order and ownership.
namespace zqtest {

class TestManager;

/// Everything the test service's connectors, bridge and delegates did, in order.
std::vector<std::string>& serviceLog();

class TestConnector : public zqinternal::AbstractBackendConnector<TestManager> {
 public:
  using AbstractBackendConnector::AbstractBackendConnector;
  ~TestConnector() override { serviceLog().push_back("delete " + m_moduleId); }
  virtual void ping() = 0;
};

class TestDelegate {
 public:
  virtual ~TestDelegate() = default;
  virtual void onAnswer(const std::string& moduleId, const std::vector<std::string>& args) = 0;
};

/// Native kind 0 is an answer for the delegates; it never keeps the data.
class TestManager : public zqinternal::AbstractManager<TestManager, TestConnector, TestDelegate> {
 public:
  TestManager() : AbstractManager("TestManager") {}
  void ping(const std::string& moduleId) {
    if (!isInitialized()) return;
    if (TestConnector* connector = getConnector(moduleId)) connector->ping();
  }
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override {
    onNativeMessage(kind, moduleId, args);
    return false;
  }

 protected:
  std::unique_ptr<TestConnector> createDummyBackend(const std::string& moduleId) override;
  void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) override {
    if (kind == 0) notifyDelegates(moduleId, [&](TestDelegate* delegate) { delegate->onAnswer(moduleId, args); });
  }
};

/// What the test bridge's create answers next (true unless a test says otherwise).
extern bool g_bridgeCreates;

}  // namespace zqtest

#endif
