/*
 * Drives the dialog manager through a backend that records what it is asked. A test declares
 * modules as key and value items, requests dialogs and compares the log, which it empties by
 * taking it, so a comparison covers what happened since the previous take. Presses travel the
 * other way: they are sent as native messages, wait for a tick and reach a delegate that writes to
 * the same log. The pool tests set weights and read from the check entries which sub-modules were
 * asked, and in what order. The closing tests cover weight parsing and shuffling without a
 * manager.
 */
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "ServiceTest.h"
#include "framework/services/PoolConfiguration.h"
#include "framework/services/dialog/DialogManager.h"

namespace {

using zqutil::DialogManager;
using Log = std::vector<std::string>;

// The backend and the delegate both write here, so one vector keeps the order of calls and
// presses.
Log& dialogLog() {
  static Log log;
  return log;
}

Log takeLogDialogManager() {
  Log taken;
  taken.swap(dialogLog());
  return taken;
}

// Which test dialogs are due; a module missing here is not.
std::map<std::string, bool>& dueDialogs() {
  static std::map<std::string, bool> due;
  return due;
}

// An engine-side dialog that logs what it is asked and reports a press as a backend would.
class RecordingDialog : public zqinternal::DialogConnector {
 public:
  RecordingDialog(const std::string& moduleId, const std::string& backendId)
      : DialogConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  bool requestDialog(int requestType) override {
    dialogLog().push_back("show " + m_moduleId + " " + std::to_string(requestType));
    return true;
  }
  bool checkShowDialog(int requestType) override {
    dialogLog().push_back("check " + m_moduleId + " " + std::to_string(requestType));
    return dueDialogs()[m_moduleId];
  }
  void sendDialogButtonPressed(int button) override {
    // The button goes out as text in a message of kind 0 with no data. Nothing is logged at this
    // point, so a pressed entry proves the whole way back to the delegate.
    zqinternal::NativeMessageHandler::fireNativeCallback(DialogManager::getInstance()->getReceiverId(), 0, m_moduleId,
                                                         {std::to_string(button)}, 0, nullptr);
  }
};

const zqinternal::BackendRegistration<zqinternal::DialogConnector> kDialogManagerRecording(
    "recording", [](const std::string& moduleId, const std::string& backendName) {
      return std::unique_ptr<zqinternal::DialogConnector>(std::make_unique<RecordingDialog>(moduleId, backendName));
    });

class RecordingDialogDelegateDialogManager : public zqutil::DialogDelegate {
 public:
  void onDialogButtonPressed(const std::string& moduleId, int button) override {
    dialogLog().push_back("pressed " + moduleId + " " + std::to_string(button));
  }
};

class DialogManagerTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    takeLogDialogManager();
    dueDialogs().clear();
  }
  void TearDown() override {
    // The manager was given a pointer to the fixture's delegate, so it has to go before the
    // fixture is destroyed.
    DialogManager::purgeInstance();
    ServiceTest::TearDown();
  }
  // Modules first, then their items, as the game declares them.
  DialogManager* configure(const std::vector<std::pair<std::string, std::string>>& items) {
    // Starts from a new manager, so items of an earlier configuration in the same test do not
    // carry over. Pointers got before this call must not be used after it.
    DialogManager::purgeInstance();
    DialogManager* manager = DialogManager::getInstance();
    for (const auto& [key, value] : items) manager->setItemData(key, value);
    manager->addDelegate(&delegate);
    manager->initialize();
    return manager;
  }
  // The pool that asks sub-modules A, B and C with these weights ("" leaves a weight out).
  DialogManager* configurePool(const std::string& weightA, const std::string& weightB, const std::string& weightC) {
    std::vector<std::pair<std::string, std::string>> items = {
        {"module.A", "recording"}, {"module.B", "recording"}, {"module.C", "recording"}, {"module.Pool", "metaconfig"},
        {"Pool.backend.0", "A"},   {"Pool.backend.1", "B"},   {"Pool.backend.2", "C"}};
    if (!weightA.empty()) items.emplace_back("Pool.A.weight", weightA);
    if (!weightB.empty()) items.emplace_back("Pool.B.weight", weightB);
    if (!weightC.empty()) items.emplace_back("Pool.C.weight", weightC);
    return configure(items);
  }
  RecordingDialogDelegateDialogManager delegate;
};

TEST_F(DialogManagerTest, RequestsNeedAnInitialisedModule) {
  DialogManager* manager = DialogManager::getInstance();
  EXPECT_FALSE(manager->requestDialog(2, "A"));
  manager = configure({{"module.A", "recording"}, {"module.RemoveAds", "purchase"}});
  EXPECT_FALSE(manager->requestDialog(0, "RemoveAds")) << "no backend \"purchase\" here";
  EXPECT_EQ(manager->getBackendName("RemoveAds"), "dummy");
  std::string log = captureLogs([&] { EXPECT_FALSE(manager->checkShowDialog(0, "Ghost")); });
  EXPECT_EQ(log, "Gx: Module Ghost\n");
  EXPECT_TRUE(manager->requestDialog(1, "A"));
  manager->sendDialogButtonPressed(0, "A");
  EXPECT_EQ(takeLogDialogManager(), (Log{"show A 1"}));
  tick();
  EXPECT_EQ(takeLogDialogManager(), (Log{"pressed A 0"}));
  zqinternal::NativeMessageHandler::fireNativeCallback(manager->getReceiverId(), 0, "A", {"later"}, 0, nullptr);
  zqinternal::NativeMessageHandler::fireNativeCallback(manager->getReceiverId(), 1, "A", {"1"}, 0, nullptr);
  tick();
  EXPECT_EQ(takeLogDialogManager(), (Log{"pressed A 0"})) << "no number counts as 0; other kinds are ignored";
}

TEST_F(DialogManagerTest, GamesPoolAsksRateMeOnceAndShowsItUnconditionally) {
  DialogManager* manager = configure({{"module.RateMe", "recording"},
                                      {"module.RemoveAds", "purchase"},
                                      {"module.FacebookLike", "facebook"},
                                      {"module.DialogPool", "metaconfig"},
                                      {"DialogPool.backend.0", "RateMe"},
                                      {"DialogPool.RateMe.weight", "1"},
                                      {"DialogPool.RemoveAds.weight", "1"},
                                      {"DialogPool.FacebookLike.weight", "1"}});
  EXPECT_EQ(manager->getBackendName("DialogPool"), "metaconfig");
  EXPECT_FALSE(manager->requestDialog(0, "DialogPool"));
  EXPECT_EQ(takeLogDialogManager(), (Log{"check RateMe 0"})) << "one attempt with one sub-module";
  dueDialogs()["RateMe"] = true;
  EXPECT_TRUE(manager->requestDialog(1, "DialogPool"));
  // The check carries the caller's type 1, but the show that follows a yes is sent with type 2.
  EXPECT_EQ(takeLogDialogManager(), (Log{"check RateMe 1", "show RateMe 2"}));
}

TEST_F(DialogManagerTest, PressOnASubModuleIsHeardAsAPressOnThePool) {
  DialogManager* manager = configurePool("1", "", "");
  dueDialogs()["A"] = true;
  ASSERT_TRUE(manager->requestDialog(0, "Pool"));
  takeLogDialogManager();
  manager->sendDialogButtonPressed(1, "Pool");
  // The first tick delivers A's message to the pool, which sends one of its own; the second tick
  // brings that one to the delegate.
  tick();
  EXPECT_TRUE(takeLogDialogManager().empty()) << "the sub-module's press goes to the pool alone";
  tick();
  EXPECT_EQ(takeLogDialogManager(), (Log{"pressed Pool 1"}));
}

TEST_F(DialogManagerTest, ACheckAsksEachSubModuleAtMostOnce) {
  // Weights 3 and 1 fill the bag with A three times and B once, yet A is asked no more than once
  // per request. The order depends on the shuffle, so the entries are sorted before comparing.
  DialogManager* manager = configurePool("3", "1", "");
  for (int request = 0; request < 6; ++request) {
    SCOPED_TRACE(request);
    EXPECT_FALSE(manager->requestDialog(0, "Pool"));
    Log asked = takeLogDialogManager();
    ASSERT_EQ(asked.size(), 2u);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (Log{"check A 0", "check B 0"}));
  }
}

TEST_F(DialogManagerTest, RequestsWalkTheBagWhereTheLastOneStopped) {
  // Example: with the bag in the order B, C, A the first request asks B and C, the second goes on
  // with A and wraps round to B. So the second starts with the one left out and ends with the
  // first one asked.
  DialogManager* manager = configurePool("1", "1", "1");
  EXPECT_FALSE(manager->requestDialog(0, "Pool"));
  const Log first = takeLogDialogManager();
  EXPECT_FALSE(manager->requestDialog(0, "Pool"));
  const Log second = takeLogDialogManager();
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(second[0], first[0]);
  EXPECT_NE(second[0], first[1]);
  EXPECT_EQ(second[1], first[0]) << "the bag is walked in a circle";
}

TEST_F(DialogManagerTest, SubModulesWithoutWeightCountButAreNeverDrawn) {
  // Zero, text that is no number and a negative weight all keep B out of the bag, just as the
  // absent weight does for C.
  for (const char* weight : {"0", "abc", "-2"}) {
    SCOPED_TRACE(weight);
    DialogManager* manager = configurePool("1", weight, "");
    EXPECT_FALSE(manager->checkShowDialog(0, "Pool"));
    EXPECT_EQ(takeLogDialogManager(), (Log{"check A 0"})) << "every id in the bag tried: the check ends";
  }
  DialogManager* manager = configure({{"module.A", "recording"},
                                      {"module.B", "recording"},
                                      {"module.Pool", "metaconfig"},
                                      {"Pool.backend.0", "A"},
                                      {"Pool.backend.2", "B"},
                                      {"Pool.A.weight", "1"},
                                      {"Pool.B.weight", "5"}});
  for (int request = 0; request < 3; ++request) EXPECT_FALSE(manager->requestDialog(0, "Pool"));
  EXPECT_EQ(takeLogDialogManager(), (Log{"check A 0", "check A 0", "check A 0"})) << "the gap at backend.1 ends the list";
}

TEST_F(DialogManagerTest, PoolWithNothingToDrawRunsOnTheDummy) {
  // Three ways to an empty draw: no sub-modules listed, a sub-module whose own backend does not
  // exist here, and one with weight 0.
  const std::vector<std::vector<std::pair<std::string, std::string>>> configurations = {
      {{"module.Pool", "metaconfig"}},
      {{"module.X", "purchase"}, {"module.Pool", "metaconfig"}, {"Pool.backend.0", "X"}, {"Pool.X.weight", "1"}},
      {{"module.A", "recording"}, {"module.Pool", "metaconfig"}, {"Pool.backend.0", "A"}, {"Pool.A.weight", "0"}},
  };
  for (size_t i = 0; i < configurations.size(); ++i) {
    SCOPED_TRACE(i);
    DialogManager* manager = configure(configurations[i]);
    EXPECT_EQ(manager->getBackendName("Pool"), "dummy");
    EXPECT_FALSE(manager->requestDialog(2, "Pool"));
  }
  // The failed pool let go of A: a press on A reaches no one (A keeps its own, empty, list).
  DialogManager::getInstance()->sendDialogButtonPressed(0, "A");
  // A press passed on by a pool needs two ticks to be heard, so both are run before the silence
  // counts.
  tick();
  tick();
  EXPECT_TRUE(takeLogDialogManager().empty());
}

TEST_F(DialogManagerTest, SubModuleNamingNoModuleOnlyUsesUpAttempts) {
  DialogManager* manager = nullptr;
  std::string log = captureLogs([&] {
    manager = configure({{"module.A", "recording"},
                         {"module.Pool", "metaconfig"},
                         {"Pool.backend.0", "Ghost"},
                         {"Pool.backend.1", "A"},
                         {"Pool.Ghost.weight", "1"},
                         {"Pool.A.weight", "1"}});
  });
  EXPECT_EQ(log, "Gx: Module Ghost\n");
  dueDialogs()["A"] = true;
  int shown = 0;
  // With Ghost and A in the bag, a request starting at Ghost moves on to A, and one starting at A
  // is done at once.
  for (int request = 0; request < 4; ++request) {
    captureLogs([&] { shown += manager->requestDialog(0, "Pool") ? 1 : 0; });
  }
  EXPECT_EQ(shown, 4) << "Ghost answers no, A is asked next";
}

// The exit runs in a child process of the death test. It skips TearDown, so the manager is still
// alive when the static destructors start.
TEST_F(DialogManagerTest, AManagerLeftForTheExitPurgeDisposesItsModulesCleanly) {
  // The singletons are purged after the static destructors have run: the module table and the
  // main queue its dispose goes through must still be there.
  EXPECT_EXIT(
      {
        configure({{"module.Info", "info"}});
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(PoolConfigurationTest, WeightsReadAsLeadingIntegers) {
  // Leading blanks and a sign are accepted and trailing text is ignored, so " 2x" gives 2. Without
  // leading digits, or with the key missing as for z, the fallback -1 comes back; a value too
  // large stops at 2147483647.
  const std::map<std::string, std::string> items = {{"a", "3"},  {"b", " 2x"}, {"c", ""},   {"d", "abc"},
                                                    {"e", "-4"}, {"f", "+7"},  {"g", "x2"}, {"h", "99999999999"}};
  const struct {
    const char* key;
    int expected;
  } rows[] = {{"a", 3}, {"b", 2}, {"c", -1}, {"d", -1}, {"e", -4}, {"f", 7}, {"g", -1}, {"h", 2147483647}, {"z", -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(zqinternal::stringToInt(row.key, items, -1), row.expected);
  }
}

TEST(PoolConfigurationTest, ShuffleKeepsEveryEntry) {
  // Already in sorted order, so sorting the shuffled copy must restore it exactly. The test
  // therefore holds for any order the shuffle produces.
  std::vector<std::string> bag = {"A", "A", "A", "B", "C"};
  std::vector<std::string> shuffled = bag;
  zqinternal::shuffleStrings(shuffled);
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, bag);
  std::vector<std::string> one = {"A"};
  zqinternal::shuffleStrings(one);
  EXPECT_EQ(one, std::vector<std::string>{"A"});
}

}  // namespace
