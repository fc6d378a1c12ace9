/*
 * Runs ad requests from the engine-side manager down to the platform service and back, with time
 * moved by hand through tick(). A delegate or a raw message receiver writes each callback as a
 * line of text, and the tests compare those lines in order. Answers never arrive inside the call
 * that causes them, so a test calls, ticks and only then reads the log. The first fixture tests
 * the manager through its delegate, the second the platform service through a receiver id of its
 * own.
 */
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "ServiceTest.h"
#include "framework/services/ad/AdManager.h"
#include "framework/services/ad/platform/AdManager.h"

namespace {

using zqutil::AdManager;
using Log = std::vector<std::string>;

class RecordingAdDelegate : public zqutil::AdDelegate {
 public:
  void onRequestAdSuccess(const std::string& moduleId) override { log.push_back("success " + moduleId); }
  void onRequestAdFailure(const std::string& moduleId, int errorCode) override {
    log.push_back("failure " + moduleId + " " + std::to_string(errorCode));
  }
  void onPresentAd(const std::string& moduleId) override { log.push_back("present " + moduleId); }
  void onDismissAd(const std::string& moduleId) override { log.push_back("dismiss " + moduleId); }
  void onLeaveApplication(const std::string& moduleId) override { log.push_back("leave " + moduleId); }
  void onPressRemoveAdButton(const std::string& moduleId) override { log.push_back("remove ads " + moduleId); }
  // Swapping leaves the log empty, so each check sees only the callbacks that came after the
  // previous one.
  Log take() {
    Log taken;
    taken.swap(log);
    return taken;
  }
  Log log;
};

// An engine-side banner of 640 x 100 backend units, to see the manager's scaling.
class SizedConnector : public zqinternal::AdConnector {
 public:
  SizedConnector(const std::string& moduleId, const std::string& backendId)
      : AdConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  void requestAd() override {}
  void setAdVisibility(bool visible) override {}
  gx::GxSize getAdSize() override { return gx::GxSize(640, 100); }
  void startRemoveAdButtonAnimation() override {}
  void stopRemoveAdButtonAnimation(bool keepVisible) override {}
};

// The registrations are namespace constants, so both backend names are in place before the first
// test runs. The lambda converts to a pointer to the base type because that is what the
// registration deals in.
const zqinternal::BackendRegistration<zqinternal::AdConnector> kSized("sized", [](const std::string& moduleId,
                                                                                  const std::string& backendName) {
  return std::unique_ptr<zqinternal::AdConnector>(std::make_unique<SizedConnector>(moduleId, backendName));
});
// This name is registered, but the platform class its connector asks for does not exist, so
// creation fails one level further down than for an unknown name.
const zqinternal::BackendRegistration<zqinternal::AdConnector> kMissingClass(
    "ghost", [](const std::string& moduleId, const std::string& backendName) {
      return std::unique_ptr<zqinternal::AdConnector>(
          std::make_unique<zqinternal::AdConnectorPlatform>(moduleId, backendName, "AdBackendGhost"));
    });

class AdManagerTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    manager = AdManager::getInstance();
    manager->addDelegate(&delegate);
  }
  // The manager calls into the fixture's delegate, so it has to go while that member is still
  // alive. Purging also gives the next test a fresh instance.
  void TearDown() override {
    AdManager::purgeInstance();
    ServiceTest::TearDown();
  }
  // A banner module on the desktop's network, which never fills.
  void initializeNoFill() {
    // The key is "module." plus the module id and the value is the backend name. Modules are
    // declared before initialize(), which creates their backends.
    manager->setItemData("module.Banner", "nofill");
    manager->initialize();
  }
  AdManager* manager = nullptr;
  RecordingAdDelegate delegate;
};

TEST_F(AdManagerTest, WithoutModulesEverythingRunsOnTheDummy) {
  EXPECT_EQ(manager->getAdSize().width, 0.0f) << "zero before initialize";
  const std::string log = gxtest::captureStdout([&] { manager->initialize(); });
  EXPECT_EQ(log, "Gx: Warning: no module has been configured for the identifier DummyModule\n")
      << "the dummy's scale item is for a module never declared";
  EXPECT_EQ(manager->getBackendName(""), "dummy");
  manager->requestAd();
  manager->startRemoveAdButtonAnimation();
  manager->stopRemoveAdButtonAnimation(true);
  const gx::GxSize size = manager->getAdSize();
  EXPECT_EQ(size.width, 0.0f);
  EXPECT_EQ(size.height, 0.0f);
  // 60 s is well past the 40 s after which a failed request is repeated, and the second tick would
  // deliver an answer still on its way.
  tick(60.0);
  tick();
  EXPECT_TRUE(delegate.take().empty()) << "no callback, no new request";
}

TEST_F(AdManagerTest, EveryBackendNameRunsOnTheDummyUnlessRegistered) {
  // Nothing is registered as "admob", so that module falls back to the dummy. "sized" is
  // registered above and reports 640 x 100, which the scale of 2 turns into 320 x 50.
  manager->setItemData("module.AdMob", "admob");
  manager->setItemData("module.Sized", "sized");
  manager->initialize();
  EXPECT_EQ(manager->getBackendName("AdMob"), "dummy");
  EXPECT_EQ(manager->getAdSize("Sized").width, 320.0f) << "backend units over the view's scale of 2";
  EXPECT_EQ(manager->getAdSize("Sized").height, 50.0f);
  EXPECT_EQ(manager->getModuleItemData("Sized").at("admanager.internal.gx.scalefactor"), "2");
}

TEST_F(AdManagerTest, MissingPlatformClassLeavesTheModuleOnTheDummy) {
  manager->setItemData("module.Ghost", "ghost");
  const std::string log = captureLogs([&] { manager->initialize(); });
  EXPECT_EQ(log, "Failed to create backend AdBackendGhost\n");
  EXPECT_EQ(manager->getBackendName("Ghost"), "dummy");
}

TEST_F(AdManagerTest, NoFillFailureAsksAgainFortySecondsLaterOnce) {
  initializeNoFill();
  EXPECT_EQ(manager->getModuleItemData("Banner").at("admanager.internal.gx.scalefactor"), "2");
  manager->requestAd("Banner");
  EXPECT_TRUE(delegate.take().empty()) << "no answer inside the call";
  tick();  // the backend's request runs on the main queue and fails
  tick();  // the answer arrives
  EXPECT_EQ(delegate.take(), (Log{"failure Banner 3"}));
  tick(39.5);
  // 39.5 + 0.4 = 39.9 s, just short of the 40 s delay; the 0.2 s below carries the clock past it.
  tick(0.4);
  EXPECT_TRUE(delegate.take().empty());
  tick(0.2);  // 40 s: the default module asks again, and fails again
  tick();
  EXPECT_EQ(delegate.take(), (Log{"failure Banner 3"}));
  tick(40.0);
  tick();
  EXPECT_EQ(delegate.take(), (Log{"failure Banner 3"})) << "every failure schedules the next request";
}

TEST_F(AdManagerTest, SecondFailureBeforeTheTimerSchedulesNoSecondRequest) {
  initializeNoFill();
  // Both failures are reported directly, without a request. If each one set its own timer, two
  // requests would go out after 40 s and the last check would find two failure lines.
  zqplatform::AdManager::fireOnRequestAdFailure("Banner", 3);
  zqplatform::AdManager::fireOnRequestAdFailure("Banner", 3);
  tick();
  EXPECT_EQ(delegate.take(), (Log{"failure Banner 3", "failure Banner 3"}));
  tick(40.0);
  tick();
  EXPECT_EQ(delegate.take(), (Log{"failure Banner 3"})) << "one request, one failure";
}

TEST_F(AdManagerTest, ReceivedBannerEndsTheNewRequests) {
  initializeNoFill();
  const int id = manager->getReceiverId();
  // Kind 1 is a failure with its error code as text in the first argument, and kind 0 is a
  // success. Text that is not a number is read as code 0.
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 1, "Banner", {"not a number"});
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 0, "Banner");
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 1, "Banner", {"5"});
  tick();
  EXPECT_EQ(delegate.take(), (Log{"failure Banner 0", "success Banner", "failure Banner 5"}));
  // 80 s is twice the delay, so a request left over from the failure before the success, or set up
  // by the one after it, would show here.
  tick(80.0);
  tick();
  EXPECT_TRUE(delegate.take().empty());
}

TEST_F(AdManagerTest, HidingCancelsTheNewRequestShowingDoesNot) {
  initializeNoFill();
  zqplatform::AdManager::fireOnRequestAdFailure("Banner", 3);
  tick();
  delegate.take();
  manager->setAdVisibility(true);
  tick(40.0);
  tick();
  EXPECT_EQ(delegate.take(), (Log{"failure Banner 3"}));
  // The failure just taken has already scheduled another request, and hiding has to cancel that
  // one.
  manager->setAdVisibility(false);
  EXPECT_FALSE(manager->isAdVisible("any module"));
  tick(40.0);
  tick();
  EXPECT_TRUE(delegate.take().empty());
}

TEST_F(AdManagerTest, VisibilityIsRememberedBeforeInitialize) {
  // Visibility is one flag for the whole manager: it is set here under one module id and reads
  // back as true under another.
  manager->setAdVisibility(true, "Unknown");
  EXPECT_TRUE(manager->isAdVisible());
  EXPECT_TRUE(manager->isAdVisible("Other"));
}

TEST_F(AdManagerTest, OtherKindsReachTheirCallbacks) {
  initializeNoFill();
  zqplatform::AdManager::fireOnPresentAd("Banner");
  zqplatform::AdManager::fireOnDismissAd("Banner");
  zqplatform::AdManager::fireOnLeaveApplication("Banner");
  zqplatform::AdManager::fireOnPressRemoveAdButton("Banner");
  zqplatform::AdManager::fireOnRequestAdSuccess("Banner");
  // Kind 6 belongs to no callback. Six messages go in and five lines come out, so an unknown kind
  // is dropped.
  zqplatform::NativeMessageHandler::fireNativeCallback(manager->getReceiverId(), 6, "Banner");
  tick();
  EXPECT_EQ(delegate.take(),
            (Log{"present Banner", "dismiss Banner", "leave Banner", "remove ads Banner", "success Banner"}));
}

TEST_F(AdManagerTest, PurgeWhileARequestWaitsCancelsIt) {
  initializeNoFill();
  zqplatform::AdManager::fireOnRequestAdFailure("Banner", 3);
  tick();
  // A request is waiting on the timer at this point. If it outlived the purge, the timer would
  // call into a manager that is gone.
  AdManager::purgeInstance();
  // The new instance is given neither modules nor the delegate here, so a further line could only
  // come from the purged one.
  manager = AdManager::getInstance();
  tick(40.0);
  tick();
  EXPECT_EQ(delegate.take(), (Log{"failure Banner 3"}));
}

}  // namespace

namespace {

// Records what reaches one receiver id, as an engine-side manager would.
class KindRecorder : public zqinternal::NativeMessageReceiverInterface {
 public:
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override {
    // Gives the kind, the module id and the first argument if there is one: kind 1 for M with "3"
    // becomes "1 M 3".
    log.push_back(std::to_string(kind) + " " + moduleId + (args.empty() ? "" : " " + args[0]));
    return false;
  }
  Log log;
};

class PlatformAdManagerTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    receiverId = zqinternal::NativeMessageHandler::registerReceiver(&recorder);
    zqplatform::AdManager::configure(receiverId);
  }
  // Undoes the setup in reverse: id 0 stops the service from sending before the recorder's id is
  // given back.
  void TearDown() override {
    zqplatform::AdManager::configure(0);
    zqinternal::NativeMessageHandler::unregisterReceiver(receiverId);
    ServiceTest::TearDown();
  }
  KindRecorder recorder;
  int receiverId = 0;
};

TEST_F(PlatformAdManagerTest, BackendsAreMadeByClassNameAndWorkOnTheMainQueue) {
  const zqplatform::ItemDictionary items = {{"admanager.internal.gx.scalefactor", "2"}};
  std::string log = captureLogs([&] { EXPECT_FALSE(zqplatform::AdManager::createModule("M", "NoSuchClass", &items)); });
  EXPECT_EQ(log, "Failed to create backend NoSuchClass\n");
  EXPECT_TRUE(zqplatform::AdManager::createModule("M", "AdBackendNoFill", &items));
  EXPECT_EQ(zqplatform::AdManager::getAdWidth("M"), 0);
  EXPECT_EQ(zqplatform::AdManager::getAdHeight("Missing"), 0);

  zqplatform::AdManager::requestAd("M");
  zqplatform::AdManager::requestAd("Missing");  // no backend: nothing
  EXPECT_EQ(zqplatform::MainDispatchQueue::pendingCount(), 1u) << "nothing runs inside the call";
  tick();
  tick();
  EXPECT_EQ(recorder.log, (Log{"1 M 3"})) << "no fill, with its error code as text";

  // The weak pointer watches the backend without keeping it alive. Disposing takes it out of the
  // table at once, but the queued job holds the last reference until the next tick.
  std::weak_ptr<zqplatform::AdBackend> disposed = zqplatform::AdManager::getBackend("M");
  zqplatform::AdManager::disposeModule("M");
  EXPECT_EQ(zqplatform::AdManager::getBackend("M"), nullptr);
  EXPECT_FALSE(disposed.expired()) << "kept alive for its dispose on the main queue";
  tick();
  EXPECT_TRUE(disposed.expired());

  // A module can be created without items; the null pointer is accepted.
  EXPECT_TRUE(zqplatform::AdManager::createModule("N", "AdBackendNoFill", nullptr));
  zqplatform::AdManager::configure(receiverId);
  EXPECT_EQ(zqplatform::AdManager::getBackend("N"), nullptr) << "configuring starts an empty table";
}

TEST_F(PlatformAdManagerTest, UnconfiguredServiceSendsNothing) {
  // The recorder stays registered under its old id, so an empty log shows that the service itself
  // drops the event when its id is 0.
  zqplatform::AdManager::configure(0);
  zqplatform::AdManager::fireOnPresentAd("M");
  tick();
  EXPECT_TRUE(recorder.log.empty());
}

}  // namespace
