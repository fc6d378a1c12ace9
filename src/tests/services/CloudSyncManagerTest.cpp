/*
 * Drives a TestSyncManager against a recording connector that notes requests and never answers on
 * its own. Load requests and listener callbacks land in one shared log, while answer() plays the
 * platform side and hands in messages by kind number. Reading the log also empties it, so an
 * expectation covers what happened since the last read. A test calls start() before it uses
 * `sync`; the game manager test goes through its own singleton instead.
 */
#include <memory>
#include <string>

#include "framework/services/ServiceSettings.h"
#include "services/VorrakCloudManager.h"
#include "tests/services/CloudTestSupport.h"

namespace vorrak::test {
namespace {

using solvane::CloudDataAdapter;

class CloudSyncManagerTest : public gxtest::GxPoolTest {
 protected:
  void SetUp() override {
    // The backend has to be known by name before a manager asks for "recording". Registration sits
    // in a function-local static, so repeating the call for each test is harmless.
    RecordingCloudConnector::registerBackend();
    takeCloudLog();
  }
  void TearDown() override {
    // The sync manager is a delegate of the storage manager, so it goes first, while that one
    // still exists. The log is emptied last to keep teardown entries out of the next test.
    sync.reset();
    zqutil::CloudStorageManager::purgeInstance();
    takeCloudLog();
    GxPoolTest::TearDown();
  }
  void start(int flags = 0) {
    // On a second call the assignment destroys the previous manager before init() runs on the new
    // one.
    sync = std::make_unique<TestSyncManager>(flags);
    sync->init();
  }

  std::unique_ptr<TestSyncManager> sync;
};

TEST_F(CloudSyncManagerTest, OneAdapterPerKeyLivesAsLongAsItsHolders) {
  start();
  std::shared_ptr<CloudDataAdapter> first = sync->getAdapter("vorrak.bundle");
  EXPECT_EQ(sync->getAdapter("vorrak.bundle"), first);
  // This adapter is held by a temporary alone and dies with the statement, so it does not count
  // among the delegates below.
  EXPECT_NE(sync->getAdapter("other"), first);
  RecordingAdapterListener listener("A");
  first->addListener(&listener);
  first->updateState();
  // The last holder lets go here, which ends the adapter together with the state it had reached.
  first.reset();

  std::shared_ptr<CloudDataAdapter> second = sync->getAdapter("vorrak.bundle");
  second->addListener(&listener);
  takeCloudLog();
  second->updateState();
  EXPECT_EQ(takeCloudLog(), CloudLog{"A state 3"}) << "a new adapter, starting from 0";
  EXPECT_EQ(zqutil::CloudStorageManager::getInstance()->getDelegates("Cloud").size(), 2u)
      << "the sync manager and the live adapter: the old one left";
}

TEST_F(CloudSyncManagerTest, ARefreshRunsOneLoadAtATimeAndLoginAndLogoutStartAndEndIt) {
  start();
  sync->refresh();
  // The first load is still unanswered, so this call adds no second "load" entry.
  sync->refresh();
  EXPECT_EQ(takeCloudLog(), CloudLog{"load"});
  EXPECT_TRUE(sync->isRefreshing());
  // Kind 4 closes a snapshot list, here an empty one.
  answer(4, {});
  EXPECT_FALSE(sync->isRefreshing());
  sync->refresh();
  EXPECT_EQ(takeCloudLog(), CloudLog{"load"});
  answer(2, {});
  EXPECT_FALSE(sync->isRefreshing()) << "a logout ends it without a list";
  answer(0, {});
  EXPECT_EQ(takeCloudLog(), CloudLog{"load"}) << "a login starts one";
  // The load started by the login is still open when the loop begins, so the refresh before kind 1
  // joins it. Kind 5 then ends a load of its own.
  for (int kind : {1, 5}) {
    SCOPED_TRACE(kind);
    sync->refresh();
    answer(kind, {});
    EXPECT_FALSE(sync->isRefreshing());
  }

  // A load whose service was shut down can never answer: the next service gets its own.
  takeCloudLog();
  sync->refresh();
  sync->shutdown();
  EXPECT_FALSE(sync->isRefreshing());
  gxtest::captureStdout([&] { sync->init(); });
  sync->refresh();
  // One entry is the load abandoned by shutdown(), the other the load on the new service.
  EXPECT_EQ(takeCloudLog(), (CloudLog{"load", "load"}));
}

TEST_F(CloudSyncManagerTest, InitDeclaresTheModuleOnceAndItsDebugItemGoesNowhere) {
  const std::string log = gxtest::captureStdout([&] { start(); });
  EXPECT_EQ(log, "Gx: Warning: no module has been configured for the identifier googleplay\n");
  zqutil::CloudStorageManager* manager = zqutil::CloudStorageManager::getInstance();
  EXPECT_TRUE(manager->isInitialized());
  EXPECT_EQ(manager->getBackendName("Cloud"), "recording");
  EXPECT_TRUE(manager->getModuleItemData("Cloud").empty());
  sync->init();
  EXPECT_EQ(manager->getDelegates("Cloud").size(), 1u) << "a second init does nothing";
  EXPECT_TRUE(sync->isSupported());

  sync->enabled = false;
  sync->updateEnabled();
  // Shutting down destroyed the instance behind `manager`, so that pointer must not be used from
  // here on; the last check fetches the new instance.
  EXPECT_FALSE(zqutil::CloudStorageManager::hasInstance());
  EXPECT_FALSE(sync->isSupported());
  sync->enabled = true;
  sync->updateEnabled();
  EXPECT_TRUE(zqutil::CloudStorageManager::getInstance()->isInitialized());
}

TEST_F(CloudSyncManagerTest, DebugLinesAreWrittenOnlyUnderFlagBitZero) {
  for (int flags : {0, 1}) {
    SCOPED_TRACE(flags);
    // Each round needs a service of its own, or snapshots and delegates of the previous round
    // would remain.
    zqutil::CloudStorageManager::purgeInstance();
    gxtest::captureStdout([&] { start(flags); });
    EXPECT_EQ(sync->isFlagSet(0), flags == 1);
    answer(15, {"first", "d", "1", "2"});
    answer(15, {"second", "d", "1", "2"});
    // Kind 15 delivers one snapshot at a time, and kind 4 reports those gathered so far in order
    // of arrival. The capture starts after both deliveries, so it holds the report alone.
    const std::string log = gxtest::captureStdout([&] { answer(4, {}); });
    EXPECT_EQ(log, flags ? "Gx: CloudSyncManager: Cloud: onReceivedSnapshots()\n"
                           "Gx: CloudSyncManager:   - snapshot: first\n"
                           "Gx: CloudSyncManager:   - snapshot: second\n"
                         : "");
    const std::string more = gxtest::captureStdout([&] {
      answer(6, {"first", "1"});
      answer(10, {"first"});
      answer(3, {});
    });
    EXPECT_EQ(more, flags ? "Gx: CloudSyncManager: Cloud: onSnapshotOpened(id: first, new: 1)\n"
                            "Gx: CloudSyncManager: Cloud: onFailedToSaveSnapshot(id: first)\n"
                            "Gx: CloudSyncManager: Cloud: onUIClosed()\n"
                          : "");
  }
}

TEST_F(CloudSyncManagerTest, TheGamesManagerServesItsModuleOnTheBackendOfTheSettings) {
  VorrakCloudManager::purgeInstance();
  // The settings are shared by the whole process, so the old backend name is kept and put back at
  // the end.
  const std::string backend = zqplatform::serviceSettings().cloudBackend;
  zqplatform::serviceSettings().cloudBackend = "recording";
  // The first call creates the singleton, and its startup output is swallowed here; the next call
  // returns the same object.
  gxtest::captureStdout([] { VorrakCloudManager::getInstance(); });
  VorrakCloudManager* game = VorrakCloudManager::getInstance();
  EXPECT_EQ(game->getModuleId(), "CloudStoragePlugin");
  EXPECT_FALSE(game->isFlagSet(0)) << "no debug lines in the game's descriptions";
  EXPECT_TRUE(game->isEnabled());
  EXPECT_TRUE(game->isInitialized());
  EXPECT_EQ(zqutil::CloudStorageManager::getInstance()->getBackendName("CloudStoragePlugin"), "recording");
  EXPECT_EQ(VorrakCloudManager::getInstance(), game);
  VorrakCloudManager::purgeInstance();
  EXPECT_FALSE(zqutil::CloudStorageManager::hasInstance()) << "its end shuts the service down";
  zqplatform::serviceSettings().cloudBackend = backend;
}

}  // namespace
}  // namespace vorrak::test
