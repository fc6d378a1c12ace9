/*
 * Drives the virtual-currency manager with connectors that record the requests they get and
 * delegates that record the answers they hear, all in one shared log, so a test can compare the
 * exact order of events. A test sets module items, initialises the manager, and then either makes
 * a request and reads the log at once, or fires a native message and ticks before reading. Reading
 * the log empties it, so a comparison covers only what happened since the previous one. The pool
 * tests put a weighted "metaconfig" module in front of two recording modules and check which of
 * them is asked.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ServiceTest.h"
#include "framework/services/virtualcurrency/VirtualCurrencyManager.h"

namespace {

using zqutil::VirtualCurrencyManager;
using Log = std::vector<std::string>;
using Items = std::vector<std::pair<std::string, std::string>>;

// What the recording connectors were asked and the delegates heard, in one order.
Log& currencyLog() {
  // Built on first use and shared by the connectors and delegates of all tests in this process, so
  // entries outlive a single test unless they are taken out.
  static Log log;
  return log;
}

// Swapping with an empty local hands the entries over and clears the shared log in one step; a
// second call with nothing in between returns an empty log.
Log takeLog() {
  Log taken;
  taken.swap(currencyLog());
  return taken;
}

class RecordingDelegate : public zqutil::VirtualCurrencyDelegate {
 public:
  // The name starts each entry, which lets a test with two delegates tell who heard a message.
  explicit RecordingDelegate(std::string name) : m_name(std::move(name)) {}
  void onCurrencyUpdate(const std::string& moduleId, int amount) override {
    currencyLog().push_back(m_name + " heard update " + moduleId + " " + std::to_string(amount));
  }
  void onOfferwallClosed(const std::string& moduleId) override {
    currencyLog().push_back(m_name + " heard closed " + moduleId);
  }

 private:
  std::string m_name;
};

// An engine-side offerwall that writes what it is asked into the shared log.
class RecordingConnector : public zqinternal::VirtualCurrencyConnector {
 public:
  RecordingConnector(const std::string& moduleId, const std::string& backendId)
      : VirtualCurrencyConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  void requestOffers() override { currencyLog().push_back("offers " + m_moduleId); }
  void requestCurrencyUpdate() override { currencyLog().push_back("update " + m_moduleId); }
};

// Built at namespace scope, so the name is registered before a test body runs. Without it, modules
// configured as "recording" would end on the dummy and nothing would be logged.
const zqinternal::BackendRegistration<zqinternal::VirtualCurrencyConnector> kRecording(
    "recording", [](const std::string& moduleId, const std::string& backendName) {
      return std::unique_ptr<zqinternal::VirtualCurrencyConnector>(
          std::make_unique<RecordingConnector>(moduleId, backendName));
    });

class VirtualCurrencyManagerTest : public zqtest::ServiceTest {
 protected:
  // Whatever an earlier test left in the shared log is thrown away here.
  void SetUp() override {
    ServiceTest::SetUp();
    takeLog();
  }
  // `configure` registers `game` by address and nothing removes it, so the manager has to be
  // purged here, before the fixture's members are destroyed.
  void TearDown() override {
    VirtualCurrencyManager::purgeInstance();
    ServiceTest::TearDown();
  }
  // Purging first gives a fresh manager without earlier items or delegates, so one test may call
  // this several times. A pointer returned by an earlier call must not be used afterwards. The
  // items go in before `initialize`, which builds the connectors from them.
  VirtualCurrencyManager* configure(const Items& items) {
    VirtualCurrencyManager::purgeInstance();
    VirtualCurrencyManager* manager = VirtualCurrencyManager::getInstance();
    for (const auto& [key, value] : items) manager->setItemData(key, value);
    manager->addDelegate(&game);
    manager->initialize();
    return manager;
  }
  // The pool "Offerwall" over the recording modules A and B with the given weights.
  VirtualCurrencyManager* configurePool(const std::string& weightA, const std::string& weightB) {
    // The "module." items choose the backend of each module, while those starting with
    // "Offerwall." belong to the pool. Weights "2" and "1" make a bag of three entries: A twice
    // and B once.
    return configure({{"module.A", "recording"},
                      {"module.B", "recording"},
                      {"module.Offerwall", "metaconfig"},
                      {"Offerwall.backend.0", "A"},
                      {"Offerwall.backend.1", "B"},
                      {"Offerwall.A.weight", weightA},
                      {"Offerwall.B.weight", weightB}});
  }
  // Takes the same route as a message from the native side, through the receiver id, so it covers
  // the queueing as well as the manager's handling. Delegates hear nothing until the next tick.
  void fire(int kind, const std::string& moduleId, const std::vector<std::string>& args = {}) {
    zqplatform::NativeMessageHandler::fireNativeCallback(VirtualCurrencyManager::getInstance()->getReceiverId(), kind,
                                                         moduleId, args);
  }
  void ticks(int count) {
    for (int i = 0; i < count; ++i) tick();
  }
  // Added without a module id, so it hears just the modules that have no delegates of their own.
  RecordingDelegate game{"game"};
};

TEST_F(VirtualCurrencyManagerTest, NativeMessagesReachTheModulesDelegates) {
  configure({{"module.A", "recording"}});
  // The update rows pin how the amount is read: leading digits count, so "7coins" gives 7, while
  // "abc" and a missing argument still notify, with 0. Kind 2 is no known message and reaches
  // nobody.
  const struct {
    int kind;
    std::vector<std::string> args;
    Log heard;
  } rows[] = {
      {0, {}, {"game heard closed A"}},        {1, {"25"}, {"game heard update A 25"}},
      {1, {"abc"}, {"game heard update A 0"}}, {1, {"7coins"}, {"game heard update A 7"}},
      {1, {}, {"game heard update A 0"}},      {2, {"5"}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    fire(row.kind, "A", row.args);
    EXPECT_TRUE(currencyLog().empty()) << "never inside the call";
    tick();
    EXPECT_EQ(takeLog(), row.heard);
  }
}

TEST_F(VirtualCurrencyManagerTest, RequestsReachTheConnectorOnlyOnceInitialised) {
  VirtualCurrencyManager* manager = VirtualCurrencyManager::getInstance();
  manager->setItemData("module.A", "recording");
  // Requests made before `initialize` are dropped, not queued: the final log holds just the two
  // made afterwards. "Elsewhere" has no connector, so its request leaves no entry either.
  manager->requestOffers("A");
  manager->requestCurrencyUpdate("A");
  EXPECT_TRUE(takeLog().empty());
  manager->initialize();
  manager->requestOffers("A");
  manager->requestCurrencyUpdate("A");
  manager->requestOffers("Elsewhere");
  EXPECT_EQ(takeLog(), (Log{"offers A", "update A"}));
}

TEST_F(VirtualCurrencyManagerTest, TheDummyNeverAnswers) {
  // An unregistered name and a network whose configuration is missing both end on the dummy.
  VirtualCurrencyManager* manager = configure({{"module.Elsewhere", "fyber"}, {"module.Sponsorpay", "sponsorpay"}});
  EXPECT_EQ(manager->getBackendName("Elsewhere"), "dummy");
  EXPECT_EQ(manager->getBackendName("Sponsorpay"), "dummy");
  for (const char* moduleId : {"Elsewhere", "Sponsorpay"}) {
    manager->requestOffers(moduleId);
    manager->requestCurrencyUpdate(moduleId);
  }
  // Answers travel through the message queue and need a frame to arrive, so several frames pass
  // before an empty log proves silence.
  ticks(5);
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(VirtualCurrencyManagerTest, AModuleWithItsOwnDelegatesIsNotHeardByTheGlobalOnes) {
  VirtualCurrencyManager* manager = configure({{"module.A", "recording"}, {"module.B", "recording"}});
  RecordingDelegate own("own");
  manager->addDelegate(&own, "A");
  // A has a delegate of its own and B has none, so one tick shows both cases: "own" alone hears A,
  // and "game" hears B.
  fire(1, "A", {"3"});
  fire(0, "B");
  tick();
  EXPECT_EQ(takeLog(), (Log{"own heard update A 3", "game heard closed B"}));
  // `own` is a local that dies before TearDown purges the manager, so it must be taken out here.
  manager->removeDelegate(&own, "A");
}

TEST_F(VirtualCurrencyManagerTest, PoolWithWeightsOneAndZeroAlwaysAsksTheFirst) {
  // Weight 0 puts no entry in the bag, which leaves A alone. Each opening then steps from position
  // 0 to (0 + 1) % 1 = 0, and the update asks A once, for its single entry.
  VirtualCurrencyManager* manager = configurePool("1", "0");
  for (int i = 0; i < 3; ++i) manager->requestOffers("Offerwall");
  manager->requestCurrencyUpdate("Offerwall");
  EXPECT_EQ(takeLog(), (Log{"offers A", "offers A", "offers A", "update A"}));
}

TEST_F(VirtualCurrencyManagerTest, PoolOpeningsWalkTheShuffledBagInACircle) {
  VirtualCurrencyManager* manager = configurePool("2", "1");
  // With three entries in the bag, four openings use positions 0, 1, 2 and 0 again.
  for (int i = 0; i < 4; ++i) manager->requestOffers("Offerwall");
  Log openings = takeLog();
  ASSERT_EQ(openings.size(), 4u);
  EXPECT_EQ(openings[3], openings[0]) << "the fourth opening starts the bag again";
  Log bag(openings.begin(), openings.begin() + 3);
  // The shuffle leaves the order open, so the test counts entries instead of expecting a fixed
  // sequence.
  EXPECT_EQ(std::count(bag.begin(), bag.end(), "offers A"), 2);
  EXPECT_EQ(std::count(bag.begin(), bag.end(), "offers B"), 1);

  // An update asks every bag entry, in the bag's order.
  manager->requestCurrencyUpdate("Offerwall");
  Log updates = takeLog();
  // Turns "offers A" into "update A", so the recorded openings become the expected updates. A
  // stands in the bag twice and is therefore asked twice.
  for (std::string& entry : bag) entry.replace(0, std::string("offers").size(), "update");
  EXPECT_EQ(updates, bag);
}

// Each row names the pool's items without their "Offerwall." prefix and gives the backend the pool
// must end on. A pool with nothing to draw falls back to the dummy, so its openings log nothing.
TEST_F(VirtualCurrencyManagerTest, PoolConfigurationTable) {
  const struct {
    const char* name;
    Items items;
    const char* poolBackend;
    Log openings;
  } rows[] = {
      {"both sub-modules on the dummy",
       {{"module.A", "fyber"},
        {"module.B", "fyber"},
        {"backend.0", "A"},
        {"backend.1", "B"},
        {"A.weight", "1"},
        {"B.weight", "1"}},
       "dummy",
       {}},
      {"an id naming no module is left out",
       {{"module.A", "recording"},
        {"backend.0", "Ghost"},
        {"backend.1", "A"},
        {"Ghost.weight", "5"},
        {"A.weight", "1"}},
       "metaconfig",
       {"offers A", "offers A"}},
      {"only ids naming no module", {{"backend.0", "Ghost"}, {"Ghost.weight", "5"}}, "dummy", {}},
      {"no positive weight",
       {{"module.A", "recording"},
        {"module.B", "recording"},
        {"backend.0", "A"},
        {"backend.1", "B"},
        {"A.weight", "-2"},
        {"B.weight", "x3"}},
       "dummy",
       {}},
      {"a weight is read up to its first letter",
       {{"module.A", "recording"}, {"backend.0", "A"}, {"A.weight", "3x"}},
       "metaconfig",
       {"offers A", "offers A"}},
      {"the list ends at its first gap",
       {{"module.A", "recording"},
        {"module.B", "recording"},
        {"backend.0", "A"},
        {"backend.2", "B"},
        {"A.weight", "1"},
        {"B.weight", "9"}},
       "metaconfig",
       {"offers A", "offers A"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Items items = {{"module.Offerwall", "metaconfig"}};
    // Searching from position 0 only makes `rfind` a prefix test: "module.A" stays as it is, while
    // "backend.0" becomes "Offerwall.backend.0".
    for (const auto& [key, value] : row.items)
      items.emplace_back(key.rfind("module.", 0) == 0 ? key : "Offerwall." + key, value);
    VirtualCurrencyManager* manager = nullptr;
    captureLogs([&] { manager = configure(items); });
    EXPECT_EQ(manager->getBackendName("Offerwall"), row.poolBackend);
    // Two openings show that a pool left with one usable module comes back to it.
    manager->requestOffers("Offerwall");
    manager->requestOffers("Offerwall");
    EXPECT_EQ(takeLog(), row.openings);
  }
}

TEST_F(VirtualCurrencyManagerTest, PoolPassesEveryAnswerOnAsItsOwnOneFrameLater) {
  VirtualCurrencyManager* manager = configurePool("1", "1");
  RecordingDelegate own("own");
  manager->addDelegate(&own, "Offerwall");
  fire(1, "A", {"12"});
  fire(0, "B");
  // The first tick delivers the messages of A and B to the pool, their own delegate, which queues
  // new ones under its own id. The second tick delivers those to `own`. `game` hears neither
  // round, since A, B and the pool all have delegates of their own.
  tick();
  EXPECT_TRUE(takeLog().empty()) << "the sub-modules' answers reach the pool only";
  tick();
  EXPECT_EQ(takeLog(), (Log{"own heard update Offerwall 12", "own heard closed Offerwall"}));
  manager->removeDelegate(&own, "Offerwall");
}

}  // namespace
