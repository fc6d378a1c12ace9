/*
 * Tests pool modules, which hand each request to one of their sub-modules, drawn from a shuffled
 * bag filled by weight. The sub-modules run on a recording backend registered here: it logs each
 * call and fires a scripted answer as a native callback. That answer reaches the pool first, and a
 * frame later the pool passes it to the game's delegate under its own id. The log and the script
 * are shared by the whole process, so SetUp clears both, and tests take the log between steps.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "InterstitialTestSupport.h"
#include "ServiceTest.h"
#include "framework/services/interstitial/InterstitialBackendMetaConfig.h"
#include "framework/services/interstitial/InterstitialManager.h"

namespace interstitial_backend_meta_config_test {

namespace {

using zqinternal::InterstitialBackendMetaConfig;
using zqtest::Items;
using zqutil::InterstitialManager;
using Log = std::vector<std::string>;

// A static within a function, because the backends are made by the registration's factory and have
// no access to the fixture.
Log& backendLog() {
  static Log log;
  return log;
}

// The swap leaves the shared log empty, so each take returns just what was logged since the one
// before.
Log takeBackendLog() {
  Log taken;
  taken.swap(backendLog());
  return taken;
}

// How each recording module answers a request: "received", "rewarded <amount>", "fail <code>";
// a module missing here does not answer.
std::map<std::string, std::string>& answers() {
  static std::map<std::string, std::string> table;
  return table;
}

// Speaks as the given module's backend. The message is not delivered within this call: frames have
// to pass before the pool, and then the game, hears it.
void fire(int kind, const std::string& moduleId, const std::vector<std::string>& args = {}) {
  zqinternal::NativeMessageHandler::fireNativeCallback(InterstitialManager::getInstance()->getReceiverId(), kind,
                                                       moduleId, args, 0, nullptr);
}

// An engine-side backend that logs what it is asked and answers as its line of answers() says.
class RecordingInterstitial : public zqinternal::InterstitialConnector {
 public:
  RecordingInterstitial(const std::string& moduleId, const std::string& backendId)
      : InterstitialConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  void requestInterstitial() override {
    backendLog().push_back("request " + m_moduleId);
    // For a module without a line this lookup adds an empty answer, which matches no branch below,
    // so the request stays open.
    const std::string answer = answers()[m_moduleId];
    if (answer == "received") {
      fire(InterstitialManager::kReceived, m_moduleId);
    } else if (answer.rfind("rewarded ", 0) == 0) {
      // The prefix "rewarded " has 9 characters and "fail " has 5, so "rewarded 30" sends "30" as
      // the amount.
      fire(InterstitialManager::kRewardedReceived, m_moduleId, {answer.substr(9)});
    } else if (answer.rfind("fail ", 0) == 0) {
      fire(InterstitialManager::kFailedToReceive, m_moduleId, {answer.substr(5)});
    }
  }
  // Recording modules are ready at all times, so when a pool of them reports that it is not, the
  // answer is the pool's own.
  bool isInterstitialReady() override {
    backendLog().push_back("ready " + m_moduleId);
    return true;
  }
  // Fires both notices without a frame between them; the tests rely on present arriving before
  // dismissed.
  void showInterstitial() override {
    backendLog().push_back("show " + m_moduleId);
    fire(InterstitialManager::kPresent, m_moduleId);
    fire(InterstitialManager::kDismissed, m_moduleId);
  }
};

// Registers the factory while the program's statics are set up, before a test runs. An item such
// as module.A with the value "recording" then selects this backend.
const zqinternal::BackendRegistration<zqinternal::InterstitialConnector> kRecording(
    "recording", [](const std::string& moduleId, const std::string& backendName) {
      return std::unique_ptr<zqinternal::InterstitialConnector>(
          std::make_unique<RecordingInterstitial>(moduleId, backendName));
    });

class InterstitialBackendMetaConfigTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    takeBackendLog();
    answers().clear();
  }
  void TearDown() override {
    InterstitialManager::purgeInstance();
    ServiceTest::TearDown();
  }
  InterstitialManager* configure(const Items& items) {
    InterstitialManager* manager = nullptr;
    // Setting up may log backends that cannot be made, which is expected here, so the text is
    // captured and dropped.
    captureLogs([&] { manager = zqtest::configureInterstitials(items, &delegate); });
    return manager;
  }
  // The pool "Pool" over the recording modules A and B with these weights.
  InterstitialManager* configurePool(const std::string& weightA, const std::string& weightB) {
    return configure({{"module.A", "recording"},
                      {"module.B", "recording"},
                      {"module.Pool", "metaconfig"},
                      {"Pool.backend.0", "A"},
                      {"Pool.backend.1", "B"},
                      {"Pool.A.weight", weightA},
                      {"Pool.B.weight", weightB}});
  }
  // Null if the module's connector is not a pool, as when it has fallen back to the dummy.
  InterstitialBackendMetaConfig* pool(const std::string& moduleId = "Pool") {
    return dynamic_cast<InterstitialBackendMetaConfig*>(InterstitialManager::getInstance()->getConnector(moduleId));
  }
  // Frames enough for a sub-module's answer to reach the pool and the pool's to reach the game.
  void settle() {
    // A failure with one retry takes three frames: the first sub-module's answer, the second's,
    // then the pool's own. Four leave one to spare.
    for (int i = 0; i < 4; ++i) tick();
  }

  zqtest::RecordingInterstitialDelegate delegate;
};

TEST_F(InterstitialBackendMetaConfigTest, TheGamesPoolDrawsOnlyTheSubModuleWithARealBackend) {
  // The first three modules have no real backend here. Their weights 4, 2 and 0 are dropped along
  // with them, so the bag has 6 entries and not 12.
  InterstitialManager* manager = configure({{"module.AdmobInterstitials", "admob"},
                                            {"module.ChartboostInterstitials", "chartboost"},
                                            {"module.SponsorpayInterstitials", "sponsorpay"},
                                            {"module.AdColonyInterstitials", "recording"},
                                            {"module.DefaultInterstitials", "metaconfig"},
                                            {"DefaultInterstitials.backend.0", "AdmobInterstitials"},
                                            {"DefaultInterstitials.backend.1", "ChartboostInterstitials"},
                                            {"DefaultInterstitials.backend.2", "SponsorpayInterstitials"},
                                            {"DefaultInterstitials.backend.3", "AdColonyInterstitials"},
                                            {"DefaultInterstitials.AdmobInterstitials.weight", "4"},
                                            {"DefaultInterstitials.ChartboostInterstitials.weight", "2"},
                                            {"DefaultInterstitials.SponsorpayInterstitials.weight", "0"},
                                            {"DefaultInterstitials.AdColonyInterstitials.weight", "6"}});
  InterstitialBackendMetaConfig* defaults = pool("DefaultInterstitials");
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->getSubModules(), Log{"AdColonyInterstitials"});
  EXPECT_EQ(defaults->getDrawBag(), Log(6, "AdColonyInterstitials"));
  EXPECT_EQ(defaults->getAttemptLimit(), 1);

  answers()["AdColonyInterstitials"] = "fail 5";
  manager->requestInterstitial("DefaultInterstitials");
  // The sub-module is asked within the request call itself; it is the answers that need frames.
  EXPECT_EQ(takeBackendLog(), Log{"request AdColonyInterstitials"});
  tick();
  EXPECT_TRUE(delegate.take().empty()) << "the pool hears its sub-module first, the game not at all";
  tick();
  EXPECT_EQ(delegate.take(), Log{"failed DefaultInterstitials 5"}) << "one frame after the pool";
  settle();
  EXPECT_TRUE(takeBackendLog().empty()) << "no retry with one sub-module";
  EXPECT_TRUE(delegate.take().empty());
}

TEST_F(InterstitialBackendMetaConfigTest, AFailureIsRetriedOnceOnTheOtherSubModule) {
  // With one entry each, the shuffle decides who is asked first. The two failure codes differ so
  // that the log and the code passed on can be matched.
  InterstitialManager* manager = configurePool("1", "1");
  answers() = {{"A", "fail 3"}, {"B", "fail 4"}};
  manager->requestInterstitial("Pool");
  settle();
  const Log asked = takeBackendLog();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0], asked[1]);
  // Cuts off "request ", which is 8 characters long, and leaves the module's id.
  const std::string second = asked[1].substr(8);
  EXPECT_EQ(delegate.take(), Log{"failed Pool " + std::string(second == "A" ? "3" : "4")})
      << "the second failure is passed on with its code";

  // The other module still fails. Whichever of the two is drawn first, directly or by the retry,
  // the request must end at this one.
  answers()[second] = "received";
  manager->requestInterstitial("Pool");
  settle();
  EXPECT_EQ(takeBackendLog().back(), "request " + second);
  EXPECT_EQ(delegate.take(), Log{"received Pool"});
  EXPECT_EQ(pool()->getCurrentModule(), second) << "shows go to the sub-module that holds the ad";
}

TEST_F(InterstitialBackendMetaConfigTest, AWalkThatMeetsOnlyFailedEntriesEndsWithoutWrapping) {
  // The bag's order comes from the process's one shuffle: configure until it reads B, A, A.
  InterstitialManager* manager = nullptr;
  // Two A entries and one B can stand in three orders, so about one shuffle in three puts B first.
  // Missing that 200 times running is next to impossible, and the assertion below would report it.
  for (int attempt = 0; attempt < 200; ++attempt) {
    manager = configurePool("2", "1");
    if (pool()->getDrawBag() == Log{"B", "A", "A"}) break;
  }
  ASSERT_EQ(pool()->getDrawBag(), (Log{"B", "A", "A"}));
  answers()["A"] = "fail 9";
  // The first request starts at position 1, an A, which fails. Position 2 is A again and is passed
  // over, and the walk ends there without going back to B at position 0.
  manager->requestInterstitial("Pool");
  settle();
  EXPECT_EQ(takeBackendLog(), Log{"request A"}) << "position 1; B is never tried";
  EXPECT_EQ(delegate.take(), Log{"failed Pool 9"});
  // The failed request leaves no current module, so ready and show are answered by the pool itself
  // and no sub-module is called.
  EXPECT_EQ(pool()->getCurrentModule(), "");
  EXPECT_FALSE(manager->isInterstitialReady("Pool"));
  manager->showInterstitial("Pool");
  settle();
  EXPECT_TRUE(takeBackendLog().empty());
  EXPECT_EQ(delegate.take(), Log{"dismissed Pool"}) << "dismissed at once, without present";
}

TEST_F(InterstitialBackendMetaConfigTest, SubModulesAndWeightsAreReadUpToTheFirstGap) {
  const struct {
    const char* name;
    Items items;
    Log subModules;
    // Written in sorted order, as the shuffle makes the real order unpredictable.
    Log bag;
  } rows[] = {
      {"backend.1 missing: backend.2 is not read",
       {{"Pool.backend.0", "A"}, {"Pool.backend.2", "B"}, {"Pool.A.weight", "1"}, {"Pool.B.weight", "5"}},
       {"A"},
       {"A"}},
      {"an empty value ends the list",
       {{"Pool.backend.0", "A"},
        {"Pool.backend.1", ""},
        {"Pool.backend.2", "B"},
        {"Pool.A.weight", "1"},
        {"Pool.B.weight", "1"}},
       {"A"},
       {"A"}},
      {"leading digits count, none count as 0",
       {{"Pool.backend.0", "A"}, {"Pool.backend.1", "B"}, {"Pool.A.weight", "3x"}, {"Pool.B.weight", "x3"}},
       {"A", "B"},
       {"A", "A", "A"}},
      {"a missing or negative weight draws nothing",
       {{"Pool.backend.0", "A"}, {"Pool.backend.1", "B"}, {"Pool.B.weight", "-2"}, {"Pool.A.weight", "2"}},
       {"A", "B"},
       {"A", "A"}},
      {"a sub-module naming no module is left out",
       {{"Pool.backend.0", "Ghost"}, {"Pool.backend.1", "B"}, {"Pool.Ghost.weight", "5"}, {"Pool.B.weight", "1"}},
       {"B"},
       {"B"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Items items = {{"module.A", "recording"}, {"module.B", "recording"}, {"module.Pool", "metaconfig"}};
    items.insert(items.end(), row.items.begin(), row.items.end());
    configure(items);
    ASSERT_NE(pool(), nullptr);
    // A sub-module of weight 0 stays in this list although the bag has no entry for it: "3x" and
    // "x3" give both names here but just three A entries in the bag.
    EXPECT_EQ(pool()->getSubModules(), row.subModules);
    Log bag = pool()->getDrawBag();
    std::sort(bag.begin(), bag.end());
    EXPECT_EQ(bag, row.bag);
  }
}

TEST_F(InterstitialBackendMetaConfigTest, ASubModuleNamingNoModuleNeverHoldsUpTheRequest) {
  InterstitialManager* manager = configure({{"module.B", "recording"},
                                            {"module.Pool", "metaconfig"},
                                            {"Pool.backend.0", "Ghost"},
                                            {"Pool.backend.1", "B"},
                                            {"Pool.Ghost.weight", "5"},
                                            {"Pool.B.weight", "1"}});
  answers()["B"] = "received";
  // If Ghost were drawn by its weight it would hold five of six entries and a request would hang
  // on it. Several requests in a row must each go to B.
  for (int request = 0; request < 3; ++request) {
    SCOPED_TRACE(request);
    manager->requestInterstitial("Pool");
    settle();
    EXPECT_EQ(takeBackendLog(), Log{"request B"});
    EXPECT_EQ(delegate.take(), Log{"received Pool"});
  }
}

TEST_F(InterstitialBackendMetaConfigTest, ARequestInFlightIsAnsweredOnce) {
  // B's empty weight leaves A as the sole entry, and A has no scripted answer, so the request
  // stays open until the test fires one.
  InterstitialManager* manager = configurePool("1", "");
  manager->requestInterstitial("Pool");
  manager->requestInterstitial("Pool");
  EXPECT_EQ(takeBackendLog(), Log{"request A"});
  settle();
  // Frames passing do not close the open request; this one joins it, and the single answer below
  // serves all three calls.
  manager->requestInterstitial("Pool");
  EXPECT_TRUE(takeBackendLog().empty()) << "still waiting for A";
  fire(InterstitialManager::kReceived, "A");
  settle();
  EXPECT_EQ(delegate.take(), Log{"received Pool"});
  manager->requestInterstitial("Pool");
  EXPECT_EQ(takeBackendLog(), Log{"request A"}) << "answered: a new request goes out";
}

TEST_F(InterstitialBackendMetaConfigTest, ShowsBeforeAnyRequestGoToTheBagsFirstEntry) {
  InterstitialManager* manager = configurePool("1", "1");
  // The order is read from the bag, since the shuffle may put either module first.
  const Log bag = pool()->getDrawBag();
  // With no request made yet there is no current module, so ready and show both fall to entry 0.
  EXPECT_TRUE(manager->isInterstitialReady("Pool"));
  manager->showInterstitial("Pool");
  EXPECT_EQ(takeBackendLog(), (Log{"ready " + bag[0], "show " + bag[0]}));
  settle();
  EXPECT_EQ(delegate.take(), (Log{"present Pool", "dismissed Pool"}));
  answers()[bag[1]] = "received";
  manager->requestInterstitial("Pool");
  EXPECT_EQ(takeBackendLog(), Log{"request " + bag[1]}) << "the first request draws entry 1";

  // A bag of one entry has no entry 1 to start from, so the first request must come round to entry
  // 0.
  manager = configurePool("1", "0");
  answers()["A"] = "received";
  manager->requestInterstitial("Pool");
  EXPECT_EQ(takeBackendLog(), Log{"request A"}) << "entry 0 of a one-entry bag";
}

TEST_F(InterstitialBackendMetaConfigTest, EveryAnswerOfASubModuleIsPassedOnUnderThePoolsId) {
  InterstitialManager* manager = configurePool("1", "");
  answers()["A"] = "rewarded 30";
  manager->requestInterstitial("Pool");
  settle();
  EXPECT_EQ(delegate.take(), Log{"rewarded Pool 30"});
  // These are fired after the request has been answered, so the pool has to pass notices on even
  // when it waits for none. Amounts go through unchanged.
  const struct {
    int kind;
    std::vector<std::string> args;
    const char* heard;
  } rows[] = {
      {InterstitialManager::kReceived, {}, "received Pool"},
      {InterstitialManager::kRewardedFinished, {"30"}, "finished Pool 30"},
      {InterstitialManager::kPresent, {}, "present Pool"},
      {InterstitialManager::kDismissed, {}, "dismissed Pool"},
      {InterstitialManager::kLeaveApplication, {}, "leave Pool"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.heard);
    fire(row.kind, "A", row.args);
    settle();
    EXPECT_EQ(delegate.take(), Log{row.heard});
  }
}

TEST_F(InterstitialBackendMetaConfigTest, APoolWithNothingToDrawRunsOnTheDummy) {
  // Three ways to an empty bag: no sub-modules listed, one without a real backend whatever its
  // weight, and a working one of weight 0.
  const std::vector<Items> configurations = {
      {{"module.Pool", "metaconfig"}},
      {{"module.X", "admob"}, {"module.Pool", "metaconfig"}, {"Pool.backend.0", "X"}, {"Pool.X.weight", "3"}},
      {{"module.A", "recording"}, {"module.Pool", "metaconfig"}, {"Pool.backend.0", "A"}, {"Pool.A.weight", "0"}},
  };
  for (size_t i = 0; i < configurations.size(); ++i) {
    SCOPED_TRACE(i);
    InterstitialManager* manager = configure(configurations[i]);
    EXPECT_EQ(manager->getBackendName("Pool"), "dummy");
    manager->requestInterstitial("Pool");
    settle();
    // The code 1 is the dummy's answer under the pool's id; the recording backend is not asked,
    // even where A exists.
    EXPECT_EQ(delegate.take(), Log{"failed Pool 1"});
    EXPECT_TRUE(takeBackendLog().empty());
  }
}

}  // namespace

}  // namespace interstitial_backend_meta_config_test
