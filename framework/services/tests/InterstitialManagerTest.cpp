/*
 * Drives the interstitial manager through a recording delegate and checks which callbacks are
 * heard and when. A test sets up the singleton manager, requests, shows or fires a raw native
 * callback, and then calls tick() so that queued callbacks are delivered. take() empties the log
 * it returns, so an expectation covers just what came since the take before it.
 */
#include <string>
#include <vector>

#include "InterstitialTestSupport.h"
#include "ServiceTest.h"
#include "framework/services/interstitial/InterstitialManager.h"

namespace {

using zqtest::Items;
using zqutil::InterstitialManager;
using Log = std::vector<std::string>;

class InterstitialManagerTest : public zqtest::ServiceTest {
 protected:
  void TearDown() override {
    // The manager holds a pointer to the fixture's delegate, so it has to go before that member is
    // destroyed.
    InterstitialManager::purgeInstance();
    ServiceTest::TearDown();
  }
  InterstitialManager* configure(const Items& items) { return zqtest::configureInterstitials(items, &delegate); }
  // Takes the route of a native callback, addressed by the manager's receiver id; kind is passed
  // on unchecked, so a test can send -1 or 7.
  void fire(int kind, const std::string& moduleId, const std::vector<std::string>& args) {
    zqinternal::NativeMessageHandler::fireNativeCallback(InterstitialManager::getInstance()->getReceiverId(), kind,
                                                         moduleId, args, 0, nullptr);
  }

  zqtest::RecordingInterstitialDelegate delegate;
};

TEST_F(InterstitialManagerTest, ModuleOfAnUnregisteredBackendRunsOnTheDummy) {
  InterstitialManager* manager = configure({{"module.AdmobInterstitials", "admob"}});
  EXPECT_EQ(manager->getBackendName("AdmobInterstitials"), "dummy");
  EXPECT_FALSE(manager->isInterstitialReady("AdmobInterstitials"));

  manager->requestInterstitial("AdmobInterstitials");
  EXPECT_TRUE(delegate.take().empty()) << "never inside the call";
  tick();
  EXPECT_EQ(delegate.take(), (Log{"failed AdmobInterstitials 1"}));
  EXPECT_FALSE(manager->isInterstitialReady("AdmobInterstitials"));

  manager->showInterstitial("AdmobInterstitials");
  EXPECT_TRUE(delegate.take().empty());
  tick();
  // The log is read after both ticks, so the test doesn't fix which of the two frames brings the
  // dismissal.
  tick();
  EXPECT_EQ(delegate.take(), (Log{"dismissed AdmobInterstitials"})) << "dismissed alone, without present";
}

TEST_F(InterstitialManagerTest, NothingAnswersBeforeInitialiseOrForAnUnknownModule) {
  // Set up by hand because configure() would also initialise the manager.
  InterstitialManager* manager = InterstitialManager::getInstance();
  manager->setItemData("module.A", "admob");
  manager->addDelegate(&delegate);
  manager->requestInterstitial("A");
  manager->showInterstitial("A");
  EXPECT_FALSE(manager->isInterstitialReady("A"));
  tick();
  EXPECT_TRUE(delegate.take().empty()) << "not initialised";

  manager->initialize();
  // Each of the three calls logs one line, the readiness query included, and the two ticks add
  // none.
  const std::string log = captureLogs([&] {
    manager->requestInterstitial("Ghost");
    manager->showInterstitial("Ghost");
    EXPECT_FALSE(manager->isInterstitialReady("Ghost"));
    tick();
    tick();
  });
  EXPECT_EQ(log, "Gx: Module Ghost\nGx: Module Ghost\nGx: Module Ghost\n");
  EXPECT_TRUE(delegate.take().empty());
}

TEST_F(InterstitialManagerTest, NativeKindsReachTheirCallbacksInTheOrderFired) {
  configure({{"module.M", "admob"}});
  // The number is read from the leading digits of the first argument: "12ab" gives 12, while "x"
  // or no argument gives 0. A null heard marks a kind that must leave no line.
  const struct {
    int kind;
    std::vector<std::string> args;
    const char* heard;
  } rows[] = {
      {0, {}, "received M"},        {1, {"25"}, "rewarded M 25"},
      {2, {"40"}, "finished M 40"}, {3, {"7"}, "failed M 7"},
      {4, {}, "present M"},         {5, {}, "dismissed M"},
      {6, {}, "leave M"},           {1, {"x"}, "rewarded M 0"},
      {2, {"x"}, "finished M 0"},   {3, {"x"}, "failed M 0"},
      {3, {"12ab"}, "failed M 12"}, {3, {}, "failed M 0"},
      {7, {"1"}, nullptr},          {-1, {}, nullptr},
  };
  Log expected;
  for (const auto& row : rows) {
    fire(row.kind, "M", row.args);
    if (row.heard) expected.push_back(row.heard);
  }
  EXPECT_TRUE(delegate.take().empty());
  tick();
  EXPECT_EQ(delegate.take(), expected) << "all at the start of the next frame, in order; other kinds are ignored";
}

TEST_F(InterstitialManagerTest, AModuleWithItsOwnDelegatesIsNoLongerHeardByTheGlobalOnes) {
  InterstitialManager* manager = configure({{"module.A", "admob"}, {"module.B", "chartboost"}});
  zqtest::RecordingInterstitialDelegate own;
  manager->addDelegate(&own, "A");
  manager->requestInterstitial("A");
  manager->requestInterstitial("B");
  tick();
  EXPECT_EQ(own.take(), (Log{"failed A 1"}));
  EXPECT_EQ(delegate.take(), (Log{"failed B 1"}));
  // Also needed because own is a local and is gone before TearDown purges the manager.
  manager->removeDelegate(&own, "A");
  manager->showInterstitial("A");
  tick();
  EXPECT_TRUE(delegate.take().empty()) << "A keeps its own, now empty, list";
}

}  // namespace
