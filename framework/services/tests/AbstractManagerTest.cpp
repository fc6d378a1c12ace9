/*
 * Checks the rules of the service manager base through TestManager: how configuration keys become
 * modules and items, in what order backends start and stop, and which delegates hear an answer. A
 * test declares modules with setItemData, calls initialize, and compares what backends and
 * delegates wrote to one shared log. Messages from the platform side are queued by
 * fireNativeCallback and reach delegates in tick(). The log, the bridge switch and the manager
 * instance outlive a single test, so the fixture resets them around each one.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "ServiceTest.h"
#include "TestService.h"
#include "framework/core/LambdaReceiver.h"

namespace {

using zqtest::serviceLog;
using zqtest::TestManager;
using Log = std::vector<std::string>;

class AbstractManagerTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    serviceLog().clear();
    // PlatformBridgeLifecycle switches this off, so it is set again here to keep a later test from
    // inheriting failed creates.
    zqtest::g_bridgeCreates = true;
    manager = TestManager::getInstance();
  }
  void TearDown() override {
    // Purges whichever instance is current, which may not be the one SetUp obtained, as several
    // tests replace it. It goes before the base fixture is torn down.
    TestManager::purgeInstance();
    ServiceTest::TearDown();
  }
  // Takes what the service logged since the last call.
  Log takeLog() {
    Log log;
    // The swap hands over the entries and leaves the shared log empty, so the next call sees just
    // what came after this one.
    log.swap(serviceLog());
    return log;
  }
  // Not owned. After purgeInstance it points to a deleted object, so a test that purges must call
  // getInstance again before using it.
  TestManager* manager = nullptr;
};

// One setItemData call. Rows keep these in a list because the order matters: an item given before
// its module is refused.
struct ItemCall {
  const char* key;
  const char* value;
};

TEST_F(AbstractManagerTest, ItemKeyTable) {
  struct Row {
    const char* name;
    std::vector<ItemCall> calls;
    const char* moduleId;
    TestManager::ItemMap items;
    const char* log;
  };
  // A key is read in steps: a platform prefix is taken off, "module." declares a module, and
  // otherwise the first dot splits module id from item key. So "linux.Ads.zone.identifier" loses
  // "linux.", then gives module "Ads" and item "zone.identifier". With "linux.module.Ads" the
  // check for "module." has already passed, so the result is module "module" with item "Ads". The
  // expected platform items make these rows fit a Linux run.
  const std::vector<Row> rows = {
      {"declared module takes its item",
       {{"module.Ads", "recording"}, {"Ads.adcolony.debug.logs", "false"}},
       "Ads",
       {{"adcolony.debug.logs", "false"}},
       ""},
      {"item before its module is refused",
       {{"Ads.zone", "1"}, {"module.Ads", "recording"}},
       "Ads",
       {},
       "Gx: Warning: no module has been configured for the identifier Ads\n"},
      {"this platform's prefix is removed, others are dropped silently",
       {{"module.Ads", "recording"},
        {"linux.Ads.zone.identifier", "L"},
        {"ios.Ads.zone.identifier", "I"},
        {"android.Ads.key", "A"},
        {"wp8.Ads.key", "W"},
        {"winrt.Ads.key", "R"}},
       "Ads",
       {{"zone.identifier", "L"}},
       ""},
      {"module id ends at the first dot",
       {{"module.Ads", "recording"}, {"Ads.a.b.c", "v"}, {"Ads.", "empty key"}},
       "Ads",
       {{"a.b.c", "v"}, {"", "empty key"}},
       ""},
      {"a prefix before module. makes an item of a module named module",
       {{"module.module", "recording"}, {"linux.module.Ads", "x"}},
       "module",
       {{"Ads", "x"}},
       ""},
      {"a second declaration keeps the first backend and drops the items",
       {{"module.Ads", "recording"}, {"Ads.k", "1"}, {"module.Ads", "platform"}},
       "Ads",
       {},
       ""},
      {"a key without a dot after its prefix is refused",
       {{"module.Ads", "recording"}, {"Ads", "1"}, {"linux.Ads", "2"}},
       "Ads",
       {},
       "Gx: Cannot set item data for key Ads: No module identifier and item key separated by a dot.\n"
       "Gx: Cannot set item data for key linux.Ads: No module identifier and item key separated by a dot.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row needs a manager without earlier declarations; with the old one, a repeated
    // "module.Ads" would count as a second declaration and drop items.
    TestManager::purgeInstance();
    manager = TestManager::getInstance();
    const std::string log = gxtest::captureStdout([&] {
      for (const ItemCall& call : row.calls) manager->setItemData(call.key, call.value);
    });
    EXPECT_EQ(manager->getModuleItemData(row.moduleId), row.items);
    EXPECT_EQ(log, row.log);
  }
  manager->initialize();
  EXPECT_EQ(manager->getBackendName("Ads"), "recording") << "the first declaration's backend";
}

TEST_F(AbstractManagerTest, ConfigurationIsFrozenByInitialize) {
  manager->setItemData("module.Ads", "recording");
  manager->initialize();
  // Throws away the entries of the first initialize, so the check at the end sees just what the
  // later calls add.
  takeLog();
  const std::string log = gxtest::captureStdout([&] {
    manager->setItemData("Ads.zone", "1");
    manager->setItemData("module.Other", "recording");
    // Given module and key separately, the message names the bare key "zone", while the one-key
    // form above prints "Ads.zone".
    manager->setItemData("Ads", "zone", "2", zqinternal::managerdetail::kAllPlatforms);
    // Refused without a message: the expected output has three lines for the three setItemData
    // calls and none for this one.
    manager->addModule("Late", "recording", zqinternal::managerdetail::kAllPlatforms);
    manager->initialize();
  });
  EXPECT_EQ(log,
            "Gx: Cannot set item data for key Ads.zone: Backend is already initialized.\n"
            "Gx: Cannot set item data for key module.Other: Backend is already initialized.\n"
            "Gx: Cannot set item data for key zone: Backend is already initialized.\n");
  EXPECT_TRUE(manager->getModuleItemData("Ads").empty());
  EXPECT_TRUE(manager->getModuleItemData("Other").empty());
  EXPECT_TRUE(takeLog().empty()) << "a second initialize does nothing";
}

TEST_F(AbstractManagerTest, PoolsInitialiseLastAndEveryModuleStartsInOrder) {
  manager->setItemData("module.A", "metaconfig");
  manager->setItemData("module.B", "recording");
  manager->setItemData("module.C", "recording");
  manager->setItemData("module.D", "metaconfig");
  manager->initialize();
  // Ordinary backends are initialised from the last id to the first, so C comes before B. The
  // metaconfig ones follow in forward order, A then D. The start pass is separate and runs by
  // ascending id across both kinds, so no module starts before the others are initialised.
  EXPECT_EQ(takeLog(), (Log{"init C", "init B", "init A", "init D", "start A", "start B", "start C", "start D"}));
}

TEST_F(AbstractManagerTest, ModulesWithoutAUsableBackendRunOnTheDummy) {
  manager->setItemData("module.Failing", "failing");
  manager->setItemData("module.NoConnector", "none");
  manager->setItemData("module.Unknown", "admob");
  manager->setItemData("module.Working", "recording");
  const std::string log = gxtest::captureStdout([&] { manager->initialize(); });
  EXPECT_EQ(log, "") << "none of it is logged";
  // "Failing" is initialised, fails and is deleted, while the other two never get a backend that
  // could log. Modules that fall back to the dummy leave no start entry.
  EXPECT_EQ(takeLog(), (Log{"init Working", "init Failing", "delete Failing", "start Working"}));
  for (const char* moduleId : {"Failing", "NoConnector", "Unknown"}) {
    SCOPED_TRACE(moduleId);
    EXPECT_EQ(manager->getBackendName(moduleId), "dummy");
  }
  // The dummy accepts operations like a real backend, so callers need not ask whether a module's
  // setup succeeded.
  manager->ping("Failing");
  EXPECT_EQ(takeLog(), (Log{"ping Failing on dummy"}));
}

TEST_F(AbstractManagerTest, ConnectorLookup) {
  manager->initialize();
  std::string log = gxtest::captureStdout([&] {
    // With a single module an empty id selects it without a message; both lines expected below
    // come from the two lookups of "Missing".
    manager->ping("");
    EXPECT_EQ(manager->getConnector("Missing"), nullptr);
    // The answer is the text "null", not a null pointer, so it can be printed or compared
    // directly.
    EXPECT_EQ(manager->getBackendName("Missing"), "null");
  });
  EXPECT_EQ(takeLog(), (Log{"ping DummyModule on dummy"})) << "no module declared: one dummy";
  EXPECT_EQ(log, "Gx: Module Missing\nGx: Module Missing\n");

  TestManager::purgeInstance();
  manager = TestManager::getInstance();
  manager->setItemData("module.Zeta", "recording");
  manager->setItemData("module.Alpha", "recording");
  manager->initialize();
  takeLog();
  log = gxtest::captureStdout([&] { manager->ping(""); });
  EXPECT_EQ(log, "Gx: Module \n") << "an empty id among several modules";
  // Alpha answers although Zeta was declared first: the fallback is the first module by id, not by
  // declaration.
  EXPECT_EQ(takeLog(), (Log{"ping Alpha on recording"}));
}

TEST_F(AbstractManagerTest, ServiceOperationsWaitForInitialize) {
  manager->setItemData("module.A", "recording");
  // Before initialize the ping neither reaches a backend nor prints the unknown-module line.
  const std::string log = gxtest::captureStdout([&] { manager->ping("A"); });
  EXPECT_EQ(log, "");
  EXPECT_TRUE(takeLog().empty());
}

// Records the answers it hears under its own name.
class NamedDelegate : public zqtest::TestDelegate, public gx::GxObject {
 public:
  explicit NamedDelegate(std::string name) : m_name(std::move(name)) {}
  void onAnswer(const std::string& moduleId, const std::vector<std::string>& args) override {
    serviceLog().push_back(m_name + " hears " + moduleId);
    // Changes the delegate list from inside a callback, while the manager is still going through
    // it.
    if (remove) TestManager::getInstance()->removeDelegate(remove, removeFrom);
  }
  NamedDelegate* remove = nullptr;
  std::string removeFrom;

 private:
  std::string m_name;
};

TEST_F(AbstractManagerTest, DelegatesHearTheirModulesAndAreRetainedWhileListed) {
  // Each starts with one reference held by the test, which the release calls at the end give back.
  // The counts checked below are that one plus the manager's.
  auto* all = new NamedDelegate("D1");
  auto* onlyM = new NamedDelegate("D2");
  manager->setItemData("module.M", "recording");
  manager->setItemData("module.N", "recording");
  manager->addDelegate(all);
  manager->addDelegate(onlyM, "M");
  manager->addDelegate(onlyM, "M");
  EXPECT_EQ(onlyM->retainCount(), 2u) << "added twice, held once";
  manager->addDelegate(nullptr);
  manager->initialize();
  takeLog();

  const int id = manager->getReceiverId();
  // These three calls only queue; nothing is heard until tick(). Kind 0 is the one that leads to
  // onAnswer.
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 0, "M");
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 0, "N");
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 7, "N");  // unknown kind: nothing
  tick();
  // M has a list of its own, so D2 hears it and D1 does not. N has none and falls back to the list
  // for all modules, where D1 is.
  EXPECT_EQ(takeLog(), (Log{"D2 hears M", "D1 hears N"}));

  manager->removeDelegate(onlyM, "M");
  EXPECT_EQ(onlyM->retainCount(), 1u);
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 0, "M");
  tick();
  EXPECT_TRUE(takeLog().empty()) << "an emptied module list still shadows the all-modules list";

  // A delegate that removes another during a callback: the pass goes on with its copy, and
  // the removed one stays alive until the pass is over.
  auto* second = new NamedDelegate("D3");
  manager->addDelegate(second);
  second->release();  // the manager's reference is the last one
  // D1 now removes D3 as soon as it hears N. D3 comes after it in the same pass and would be
  // deleted by the removal if the pass did not hold its own reference.
  all->remove = second;
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 0, "N");
  tick();
  EXPECT_EQ(takeLog(), (Log{"D1 hears N", "D3 hears N"}));
  // D3 is gone by now, so D1 must not pass this pointer to removeDelegate again.
  all->remove = nullptr;
  zqplatform::NativeMessageHandler::fireNativeCallback(id, 0, "N");
  tick();
  EXPECT_EQ(takeLog(), (Log{"D1 hears N"}));

  TestManager::purgeInstance();
  EXPECT_EQ(all->retainCount(), 1u) << "released by the manager's destructor";
  all->release();
  onlyM->release();
}

TEST_F(AbstractManagerTest, PlatformBridgeLifecycle) {
  manager->setItemData("module.P2", "platform");
  manager->setItemData("module.P1", "platform");
  manager->setItemData("P1.b.key", "2");
  manager->setItemData("linux.P1.a.key", "1");
  manager->setItemData("ios.P1.c.key", "3");
  manager->initialize();
  // Kept as text before the purge, to compare with the id of the next manager.
  const std::string firstId = std::to_string(manager->getReceiverId());
  // Backends are created in descending id order and started in ascending order. P1's items arrive
  // sorted by key, with the "linux." prefix removed and the "ios." item left out.
  EXPECT_EQ(takeLog(), (Log{"configure " + firstId, "create P2 TestBackendClass {}",
                            "create P1 TestBackendClass {a.key=1,b.key=2}", "platform init P1", "platform init P2"}));

  TestManager::purgeInstance();
  // Modules go in ascending id order, and each backend is deleted before its platform side is
  // disposed.
  EXPECT_EQ(takeLog(), (Log{"delete P1", "dispose P1", "delete P2", "dispose P2"}));

  manager = TestManager::getInstance();
  manager->setItemData("module.P1", "platform");
  // From here the platform side reports failure when asked to create a backend.
  zqtest::g_bridgeCreates = false;
  manager->initialize();
  EXPECT_NE(std::to_string(manager->getReceiverId()), firstId);
  // The failed backend is still deleted and disposed, but "platform init P1" is absent because it
  // never gets that far.
  EXPECT_EQ(takeLog(), (Log{"configure " + std::to_string(manager->getReceiverId()), "create P1 TestBackendClass {}",
                            "delete P1", "dispose P1"}))
      << "the platform side is configured anew; a failed create runs the module on the dummy";
  EXPECT_EQ(manager->getBackendName("P1"), "dummy");
}

TEST_F(AbstractManagerTest, MessagesForAPurgedManagerAreDropped) {
  manager->setItemData("module.M", "recording");
  auto* listener = new NamedDelegate("old");
  manager->addDelegate(listener);
  listener->release();
  manager->initialize();
  const int oldId = manager->getReceiverId();
  // Queued but not delivered: there is no tick() before the purge, so the message outlives the
  // manager it is addressed to.
  zqplatform::NativeMessageHandler::fireNativeCallback(oldId, 0, "M");

  TestManager::purgeInstance();
  manager = TestManager::getInstance();
  manager->setItemData("module.M", "recording");
  auto* fresh = new NamedDelegate("new");
  manager->addDelegate(fresh);
  fresh->release();
  manager->initialize();
  EXPECT_GT(manager->getReceiverId(), oldId);
  takeLog();
  const std::string log = gxtest::captureStdout([&] { tick(); });
  // Delivery goes by receiver id, not module id. The new manager also has a module "M" with a
  // delegate, yet hears nothing, because its id differs from the one in the message.
  EXPECT_EQ(log, "Gx: No receiver found: " + std::to_string(oldId) + "i\n");
  EXPECT_TRUE(takeLog().empty());
}

// Ids count for the whole run, so this needs a process of its own.
TEST(AbstractManagerDeathTest, FirstManagerAfterStartUpGetsIdTwo) {
  // In this style the child process runs the test binary afresh, so the id counter starts at its
  // beginning. A plain fork would inherit the ids already used by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The lambda receiver is registered first, ahead of the manager, which then has to get 2. The
  // child hands its result back through the exit code, and both instances are purged before it
  // leaves.
  EXPECT_EXIT(
      {
        zqinternal::NativeMessageHandler::registerLambdaReceiver();
        TestManager::getInstance()->initialize();
        const bool ok = TestManager::getInstance()->getReceiverId() == 2;
        TestManager::purgeInstance();
        zqinternal::LambdaReceiver::purgeInstance();
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
