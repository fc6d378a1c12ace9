/*
 * Drives the engine-side billing manager with a recording connector in place of a store, and with
 * delegates that write into the same log, so one comparison checks both what was called and in
 * which order. A test configures a fresh manager, makes requests or injects native messages by
 * their numeric kind, and then takes the log. Injected messages are delivered by a frame, so
 * tick() has to run before their effects are checked. The log is shared by the whole process and
 * the manager is a singleton, which is why the fixture resets both around each test.
 */
#include <map>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "ServiceTest.h"
#include "framework/services/billing/BillingManager.h"

namespace {

using zqutil::BillingManager;
using Log = std::vector<std::string>;

// What the delegates heard and the recording connectors were asked, in one order.
Log& billingLog() {
  static Log log;
  return log;
}

// Swapping leaves the shared log empty, so each check sees only what happened since the previous
// take. Calling it without using the result discards the entries so far.
Log takeLog() {
  Log taken;
  taken.swap(billingLog());
  return taken;
}

class RecordingBillingDelegate : public zqutil::BillingDelegate {
 public:
  void onInAppPurchaseSupported(const std::string& moduleId, bool supported) override {
    billingLog().push_back("supported " + moduleId + " " + (supported ? "yes" : "no"));
  }
  void onRequestPurchaseSuccess(const std::string& moduleId, const std::string& itemId) override {
    billingLog().push_back("success " + moduleId + " " + itemId);
  }
  void onTransactionRestored(const std::string& moduleId, const std::string& itemId) override {
    billingLog().push_back("restored " + moduleId + " " + itemId);
  }
  void onRequestPurchaseFailure(const std::string& moduleId, const std::string& itemId, int errorCode) override {
    billingLog().push_back("failure " + moduleId + " " + itemId + " " + std::to_string(errorCode));
  }
  void onReceivedItemInformation(const std::string& moduleId) override {
    billingLog().push_back("information " + moduleId);
  }
};

// An engine-side store that writes what it is asked into the shared log.
class RecordingConnector : public zqinternal::BillingConnector {
 public:
  // The overrides need only m_moduleId and the log, so the base class gets an empty third argument
  // and a default-constructed bridge.
  RecordingConnector(const std::string& moduleId, const std::string& backendId)
      : BillingConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  void requestInAppPurchaseAvailable() override { billingLog().push_back("ask support " + m_moduleId); }
  void requestItemInformation() override { billingLog().push_back("ask information " + m_moduleId); }
  void requestRestoreTransactions() override { billingLog().push_back("ask restore " + m_moduleId); }
  void requestPurchase(const std::string& itemId) override { billingLog().push_back("buy " + itemId); }
  void consumePurchase(const std::string& itemId) override { billingLog().push_back("consume " + itemId); }
};

// Registered during static initialisation, before a test runs. The name "recording" is what a test
// gives as the value of a "module.<id>" item to get this connector.
const zqinternal::BackendRegistration<zqinternal::BillingConnector> kRecording(
    "recording", [](const std::string& moduleId, const std::string& backendName) {
      // The explicit conversion makes the lambda's deduced return type the base-class pointer
      // instead of unique_ptr<RecordingConnector>.
      return std::unique_ptr<zqinternal::BillingConnector>(std::make_unique<RecordingConnector>(moduleId, backendName));
    });

class BillingManagerTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    takeLog();
  }
  void TearDown() override {
    // The manager was handed a pointer to the member `delegate`, which is destroyed only after
    // TearDown, so the manager goes first and cannot reach a dead delegate.
    BillingManager::purgeInstance();
    ServiceTest::TearDown();
  }
  // Starts over with a new manager, so pointers from an earlier getInstance() are no longer valid
  // afterwards. The items go in before initialize(), as does the delegate.
  BillingManager* configure(const std::map<std::string, std::string>& items) {
    BillingManager::purgeInstance();
    BillingManager* manager = BillingManager::getInstance();
    // Modules are set before their own items. A single pass in map order would do the reverse,
    // because "Shop.billingmanager..." sorts before "module.Shop": upper case comes first in
    // ASCII.
    for (const auto& [key, value] : items)
      if (key.rfind("module.", 0) == 0) manager->setItemData(key, value);
    for (const auto& [key, value] : items)
      if (key.rfind("module.", 0) != 0) manager->setItemData(key, value);
    manager->addDelegate(&delegate);
    manager->initialize();
    return manager;
  }
  // A module "Shop" on the recording store that has answered "supported".
  BillingManager* configureSupported() {
    BillingManager* manager = configure({{"module.Shop", "recording"}});
    // Kind 3 is the support answer and "1" means yes. The "supported Shop yes" it logs is then
    // thrown away, so tests start with an empty log.
    fire(3, "Shop", {"1"});
    takeLog();
    return manager;
  }
  // Looks up the receiver id on each call because configure() replaces the manager. The frame at
  // the end means the message has been handled when this returns.
  void fire(int kind, const std::string& moduleId, const std::vector<std::string>& args) {
    zqplatform::NativeMessageHandler::fireNativeCallback(BillingManager::getInstance()->getReceiverId(), kind, moduleId,
                                                         args);
    tick();
  }
  RecordingBillingDelegate delegate;
};

// Item ids are read from keys numbered 0, 1, 2 and so on. With 0, 1 and 3 set, reading stops at
// the missing 2, so "d" is not listed. An empty value ends the list in the same way, but only for
// its own kind: the managed items are still read. The key "00" does not count as 0.
TEST_F(BillingManagerTest, ItemListReadsNumberedKeysUntilTheFirstGap) {
  const std::string consumable = "Shop.billingmanager.consumable.item.";
  const std::string managed = "Shop.billingmanager.managed.item.";
  const struct {
    const char* name;
    std::map<std::string, std::string> items;
    std::vector<std::string> expected;  // id and "c" or "m"
  } rows[] = {
      {"a gap ends the list",
       {{consumable + "0", "a"}, {consumable + "1", "b"}, {consumable + "3", "d"}},
       {"a c", "b c"}},
      {"an empty first value: no consumables",
       {{consumable + "0", ""}, {consumable + "1", "b"}, {managed + "0", "x"}, {managed + "1", "y"}},
       {"x m", "y m"}},
      {"an id under both keys stays consumable",
       {{consumable + "0", "a"}, {managed + "0", "a"}, {managed + "1", "z"}},
       {"a c", "z m"}},
      {"numbering starts at 0", {{consumable + "1", "b"}, {managed + "00", "x"}}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::map<std::string, std::string> items = row.items;
    items["module.Shop"] = "dummy";
    BillingManager* manager = configure(items);
    std::vector<std::string> listed;
    for (const auto& [id, item] : manager->getItemInformation("Shop")) {
      EXPECT_EQ(id, item.identifier);
      EXPECT_TRUE(item.title.empty() && item.price.empty()) << "the store has not answered";
      listed.push_back(id + (item.consumable ? " c" : " m"));
    }
    EXPECT_EQ(listed, row.expected);
  }
}

// Covers the requests that no store can answer: before initialize() nothing happens, not even a
// late answer. Afterwards a module with an unknown store name falls back to "dummy", and both it
// and the unconfigured "Gone" get a "no", but not before the next frame.
TEST_F(BillingManagerTest, ModuleWithoutStoreAnswersNotSupportedOnALaterFrame) {
  BillingManager* manager = BillingManager::getInstance();
  manager->requestInAppPurchaseAvailable("Shop");
  tick();
  EXPECT_TRUE(takeLog().empty()) << "nothing before initialize";
  EXPECT_TRUE(manager->getItemInformation().empty());

  manager = configure({{"module.Shop", "appstore-of-another-phone"}, {"module.Other", "dummy"}});
  EXPECT_EQ(manager->getBackendName("Shop"), "dummy");
  manager->requestInAppPurchaseAvailable("Shop");
  std::string log = captureLogs([&] { manager->requestInAppPurchaseAvailable("Gone"); });
  EXPECT_EQ(log, "Gx: Module Gone\n");
  EXPECT_TRUE(takeLog().empty()) << "never inside the call";
  tick();
  EXPECT_EQ(takeLog(), (Log{"supported Shop no", "supported Gone no"}));

  manager->requestPurchase("a", "Shop");
  manager->requestRestoreTransactions("Shop");
  manager->requestItemInformation("Shop");
  // Two frames are one more than the support answer above needed, so an answer to one of these
  // dropped requests would have time to show up.
  tick();
  tick();
  EXPECT_TRUE(takeLog().empty()) << "dropped while not supported";
}

// The support flag belongs to the manager and not to a module. The "yes" for A also opens the way
// for B's purchase, and the later "no" for B also stops A's.
TEST_F(BillingManagerTest, RequestsWaitForASupportedAnswerOfAnyModule) {
  BillingManager* manager = configure({{"module.A", "recording"}, {"module.B", "recording"}});
  manager->requestPurchase("gold", "A");
  EXPECT_TRUE(takeLog().empty());
  fire(3, "A", {"1"});
  EXPECT_TRUE(manager->isInAppPurchaseSupported());
  manager->requestPurchase("gold", "B");
  manager->requestItemInformation("A");
  manager->requestRestoreTransactions("B");
  EXPECT_EQ(takeLog(), (Log{"supported A yes", "buy gold", "ask information A", "ask restore B"}));
  fire(3, "B", {"0"});
  EXPECT_FALSE(manager->isInAppPurchaseSupported()) << "one flag, the later answer";
  manager->requestPurchase("gold", "A");
  EXPECT_EQ(takeLog(), (Log{"supported B no"}));
  fire(3, "A", {"yes"});
  EXPECT_EQ(takeLog(), (Log{"supported A no"})) << "a support answer that is no number means no";
}

// Rows give the message kind, its module and arguments, and the log that must follow. A success
// for the unconfigured "Gone" turns into failure 4 and nothing is consumed, while a restore for it
// is silent. For kind 1 the second argument is the error code, and text that is no number gives 0.
TEST_F(BillingManagerTest, EveryMessageKindReachesItsCallback) {
  const struct {
    int kind;
    const char* module;
    std::vector<std::string> args;
    Log expected;
  } rows[] = {
      {0, "Shop", {"gold", "1"}, {"success Shop gold", "consume gold"}},
      {0, "Gone", {"gold", "1"}, {"failure Gone gold 4"}},
      {1, "Shop", {"gold", "2"}, {"failure Shop gold 2"}},
      {1, "Shop", {"gold", "not a number"}, {"failure Shop gold 0"}},
      {2, "Shop", {"ads", "1"}, {"restored Shop ads", "consume ads"}},
      {2, "Gone", {"ads", "1"}, {}},
      {4, "Shop", {}, {"information Shop"}},
      {5, "Shop", {"gold", "Gold", "$1"}, {}},
      {5, "Gone", {"gold", "Gold", "$1"}, {}},
      {6, "Shop", {"gold"}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.kind) + " " + row.module);
    // Each row gets a new manager with the support flag already on, so no row depends on the one
    // before it.
    configureSupported();
    captureLogs([&] { fire(row.kind, row.module, row.args); });
    EXPECT_EQ(takeLog(), row.expected);
  }
}

// Consuming waits until both delegates have heard the success, and it happens per purchase: gold_1
// is consumed before gold_2 is announced, not in a batch at the end.
TEST_F(BillingManagerTest, EachSuccessIsConsumedRightAfterItsCallbacks) {
  BillingManager* manager = configureSupported();
  RecordingBillingDelegate second;
  manager->addDelegate(&second);
  const int id = manager->getReceiverId();
  // Sent directly and not through fire(), which would run a frame after each one. Here both
  // successes are pending when the single tick() comes.
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 0, "Shop", {"gold_1", "1"});
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 0, "Shop", {"gold_2", "1"});
  tick();
  EXPECT_EQ(takeLog(), (Log{"success Shop gold_1", "success Shop gold_1", "consume gold_1", "success Shop gold_2",
                            "success Shop gold_2", "consume gold_2"}));
  // `second` is a local and dies at the end of this test, before TearDown purges the manager, so
  // it must be taken out here.
  manager->removeDelegate(&second);
}

// Kind 5 carries id, title and price, and only updates items that were configured: "unknown" adds
// no entry, so the size stays 2. The "ads" message has an id only, which leaves its title empty
// and its managed kind unchanged.
TEST_F(BillingManagerTest, ItemDataFillsTheListWithoutACallback) {
  BillingManager* manager = configure({{"module.Shop", "recording"},
                                       {"Shop.billingmanager.consumable.item.0", "gold"},
                                       {"Shop.billingmanager.managed.item.0", "ads"}});
  fire(5, "Shop", {"gold", "Gold pack", "$0.99"});
  fire(5, "Shop", {"unknown", "Secret", "$5"});
  fire(5, "Shop", {"ads"});
  EXPECT_TRUE(takeLog().empty());
  const auto items = manager->getItemInformation("Shop");
  ASSERT_EQ(items.size(), 2u) << "no entry for an id not configured";
  EXPECT_EQ(items.at("gold").title, "Gold pack");
  EXPECT_EQ(items.at("gold").price, "$0.99");
  EXPECT_EQ(items.at("ads").title, "") << "missing texts arrive empty";
  EXPECT_FALSE(items.at("ads").consumable);
}

}  // namespace
