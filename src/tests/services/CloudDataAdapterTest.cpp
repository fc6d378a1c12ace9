/*
 * Drives one cloud data adapter through its states by hand-fed answers and checks, line by line,
 * what its listeners hear and what reaches the cloud. Requests, listener calls and cloud calls go
 * into one shared log in the order they happen. A typical test asks the adapter for something,
 * passes numbered answers in with answer(), then compares takeCloudLog(), which also empties the
 * log, so a later comparison covers just the steps since the last one.
 */
#include <memory>
#include <string>

#include "tests/services/CloudTestSupport.h"

namespace vorrak::test {
namespace {

using solvane::CloudDataAdapter;

// A sync manager on the recording cloud, the adapter of "save" with listeners A and B, and
// answers handed to the cloud storage manager by hand.
class CloudDataAdapterTest : public gxtest::GxPoolTest {
 protected:
  // The backend is registered before the manager is made and initialised. The first updateState()
  // tells listener A whatever the state is, so it is spent here and its line dropped; the tests
  // then start from an empty log with kNoSnapshot already told.
  void SetUp() override {
    RecordingCloudConnector::registerBackend();
    sync = std::make_unique<TestSyncManager>();
    sync->init();
    adapter = sync->getAdapter("save");
    adapter->addListener(&listenerA);
    adapter->updateState();
    takeCloudLog();
  }
  // Members end in reverse order, which would take the listeners away first. Resetting the adapter
  // and then the manager here ends both holds while the listeners still exist. The log is shared
  // between tests, so whatever the two resets add to it is thrown away.
  void TearDown() override {
    adapter.reset();
    sync.reset();
    takeCloudLog();
    GxPoolTest::TearDown();
  }
  // A list answered with the given snapshots, each described first.
  void list(const std::vector<std::string>& names) {
    // Answer 15 describes one snapshot: its name, description, value and time. Answer 4 ends the
    // list, so list({}) would stand for an empty cloud.
    for (const std::string& name : names) answer(15, {name, "about " + name, "7", "1700000000000"});
    answer(4, {});
  }
  // The adapter knowing "save" from a list (its bytes not loaded), nothing pending.
  void knowTheSnapshot() {
    // A failed ASSERT here returns from this helper alone; the calling test carries on. The list
    // is complete when the helper returns, so the state is kSnapshot and the next request starts
    // at the open.
    adapter->refresh();
    list({"save"});
    ASSERT_EQ(adapter->getState(), CloudDataAdapter::kSnapshot);
    takeCloudLog();
  }

  std::unique_ptr<TestSyncManager> sync;
  std::shared_ptr<CloudDataAdapter> adapter;
  RecordingAdapterListener listenerA{"A"};
  RecordingAdapterListener listenerB{"B"};
};

TEST_F(CloudDataAdapterTest, TheStateSumsUpWhereTheAdapterStandsInItsOrderOfChecks) {
  EXPECT_EQ(adapter->getState(), CloudDataAdapter::kNoSnapshot) << "no list yet";
  // getState() works the state out when asked: changing the flags is enough, with no updateState()
  // in between. With both flags off kStorageUnavailable wins, so availability is checked before
  // the switch.
  sync->enabled = false;
  EXPECT_EQ(adapter->getState(), CloudDataAdapter::kSyncDisabled);
  sync->available = false;
  EXPECT_EQ(adapter->getState(), CloudDataAdapter::kStorageUnavailable) << "before switched off";
  sync->enabled = true;
  sync->available = true;

  adapter->refresh();
  EXPECT_EQ(adapter->getState(), CloudDataAdapter::kBusy) << "a list is loading";
  list({"other", "save"});
  EXPECT_EQ(adapter->getState(), CloudDataAdapter::kSnapshot);
  // Answer 17 brings one side of a conflict, and that alone turns the state to kConflict. A plain
  // description by answer 15 then clears it, which is why a real conflict has to send its 15
  // first.
  answer(17, {"c1", "save", "mine", "1", "2"});
  EXPECT_EQ(adapter->getState(), CloudDataAdapter::kConflict);
  answer(15, {"save", "about save", "7", "1700000000000"});
  EXPECT_EQ(adapter->getState(), CloudDataAdapter::kSnapshot);

  // A delete has no pending state of its own and shows as kBusy, while a read and a write have
  // theirs. The rows share one adapter, so a row's request replaces the one the row before left
  // pending.
  const struct {
    const char* name;
    std::function<void()> request;
    int state;
  } rows[] = {
      {"read", [&] { adapter->requestRead(); }, CloudDataAdapter::kReadPending},
      {"write", [&] { adapter->requestWrite(ByteArray::fromString("x"), {}); }, CloudDataAdapter::kWritePending},
      {"delete", [&] { adapter->requestDelete(); }, CloudDataAdapter::kBusy},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.request();
    EXPECT_EQ(adapter->getState(), row.state);
    adapter->refresh();
    EXPECT_EQ(adapter->getState(), CloudDataAdapter::kBusy) << "the list load goes first";
    list({"save"});
  }
  // The conflict is set up first because resolveConflict() does nothing without a known snapshot.
  // The null data is enough here, as the test looks at the state alone.
  answer(17, {"c1", "save", "mine", "1", "2"});
  adapter->resolveConflict(nullptr, {"", "mine", 0, 1});
  EXPECT_EQ(adapter->getState(), CloudDataAdapter::kResolvePending);
}

TEST_F(CloudDataAdapterTest, TheFirstUpdateAlwaysTellsAndTheLastListenerAddedHearsFirst) {
  // Made directly instead of through getAdapter(), so that it has not yet told anyone its state;
  // the fixture's adapter has already used up its first update.
  auto fresh = std::make_shared<CloudDataAdapter>(sync.get(), "fresh");
  fresh->addListener(&listenerA);
  fresh->addListener(&listenerB);
  fresh->updateState();
  EXPECT_EQ(takeCloudLog(), (CloudLog{"B state 3", "A state 3"})) << "3 before any list";
  fresh->updateState();
  EXPECT_EQ(takeCloudLog(), CloudLog{}) << "unchanged";

  sync->refresh();
  auto second = std::make_shared<CloudDataAdapter>(sync.get(), "other");
  second->addListener(&listenerA);
  second->updateState();
  EXPECT_EQ(takeCloudLog(), (CloudLog{"load", "A state 5"})) << "5 while the list loads";
}

TEST_F(CloudDataAdapterTest, ARequestWhileAnotherIsPendingEndsTheOlderOneWithItsFailure) {
  knowTheSnapshot();
  // State 7 is kReadPending and 4 is kSnapshot. Repeating the read drops the pending one back to 4
  // and places it again with a new open, but no receiveFailed is told.
  adapter->requestRead();
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A state 7", "open save"}));
  adapter->requestRead();
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A state 4", "A state 7", "open save"}))
      << "the same request again fails nothing";

  adapter->requestWrite(ByteArray::fromString("bytes"), {"", "desc", 0, 5});
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A receiveFailed", "A state 4", "open save", "A state 6"}));
  EXPECT_EQ(adapter->getPendingRequest(), CloudDataAdapter::kWrite);
  adapter->requestRead();
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A sendFailed", "A state 4", "A state 7", "open save"}));

  // A delete placed from inside the read's failure wins over the write being made, whose
  // content stays unused.
  listenerA.onHeard = [&](const std::string& heard) {
    // Runs inside requestWrite(), while the older read is being ended, so the delete is placed
    // before the write has finished placing itself.
    if (heard == "receiveFailed") adapter->requestDelete();
  };
  adapter->requestWrite(ByteArray::fromString("late"), {"", "late", 0, 0});
  // Without this a later receiveFailed would place another delete.
  listenerA.onHeard = nullptr;
  EXPECT_EQ(adapter->getPendingRequest(), CloudDataAdapter::kDelete);
  EXPECT_EQ(adapter->getState(), CloudDataAdapter::kBusy);
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A receiveFailed", "A state 4", "A state 5", "open save", "open save"}));
  // Two opens were asked for, yet the answer to the open leads to a single delete and no save,
  // which shows that the bytes "late" went nowhere.
  answer(15, {"save", "about save", "7", "1700000000000"}, "bytes");
  answer(6, {"save", "0"});
  EXPECT_EQ(takeCloudLog(), CloudLog{"delete save"});
}

TEST_F(CloudDataAdapterTest, ADeleteOrAResolutionWithoutAKnownSnapshotDoesNothing) {
  // No list has come yet. Unlike a read, which would ask for one, these two calls leave no load,
  // no failure and no state change behind.
  adapter->requestDelete();
  adapter->resolveConflict(nullptr, {});
  EXPECT_EQ(takeCloudLog(), CloudLog{});
  EXPECT_EQ(adapter->getPendingRequest(), CloudDataAdapter::kNone);
}

TEST_F(CloudDataAdapterTest, AReadWaitsForAListWithTheSnapshotThenOpensIt) {
  // With no snapshot known the read asks for a list in place of an open. A list without "save"
  // tells a null info but does not fail the read, so a later list can still fulfil it; the open
  // follows in the same step as that list.
  adapter->requestRead();
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A state 7", "load"}));
  list({"other"});
  EXPECT_EQ(takeCloudLog(), CloudLog{"A info null"});
  EXPECT_EQ(adapter->getState(), CloudDataAdapter::kReadPending) << "still pending";
  adapter->refresh();
  list({"save"});
  EXPECT_EQ(takeCloudLog(), (CloudLog{"load", "A state 5", "A info save about save 7", "A state 7", "open save"}));
  answer(15, {"save", "about save", "7", "1700000000000"}, "the bytes");
  answer(6, {"save", "0"});
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A info save about save 7", "A data the bytes", "A state 4"}));

  // Loaded bytes are delivered again at once, without asking the cloud.
  adapter->addListener(&listenerB);
  adapter->requestRead();
  EXPECT_EQ(takeCloudLog(), (CloudLog{"B state 7", "A state 7", "B info save about save 7", "B data the bytes",
                                      "A info save about save 7", "A data the bytes", "B state 4", "A state 4"}));
}

TEST_F(CloudDataAdapterTest, AWriteIsSavedWithTheContentAndItsAnswerIsToldEvenWhenNothingWasPending) {
  knowTheSnapshot();
  // The id in the content is not used: the save goes out under the adapter's own key "save". The
  // description, 12345 and the bytes reach the cloud; 99 does not show up in the request. The
  // cloud's old bytes are opened before they are replaced.
  adapter->requestWrite(ByteArray::fromString("new bytes"), {"ignored", "Level: 5", 99, 12345});
  answer(15, {"save", "about save", "7", "1700000000000"}, "old");
  answer(6, {"save", "0"});
  EXPECT_EQ(takeCloudLog(), (CloudLog{"open save", "A state 6", "save save Level: 5 12345 new bytes"}));
  answer(9, {"save"});
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A sent", "A state 3"})) << "the saved snapshot is forgotten";

  // The save made the adapter forget its snapshot, so it has to be listed again. A save answer for
  // "save" is then told as sent although no write is pending, while answers for "other" are passed
  // over.
  knowTheSnapshot();
  answer(9, {"save"});
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A sent", "A state 3"})) << "nothing pending";
  answer(9, {"other"});
  answer(6, {"other", "1"});
  EXPECT_EQ(takeCloudLog(), CloudLog{}) << "another snapshot";
}

TEST_F(CloudDataAdapterTest, AConflictDuringAWriteEndsItWithoutAFailure) {
  knowTheSnapshot();
  adapter->requestWrite(ByteArray::fromString("mine"), {"", "Level: 5", 0, 1});
  takeCloudLog();
  // The open is answered by the cloud's copy, then both sides of the conflict, and at last answer
  // 8, which reports it. The listener hears one conflict and no sendFailed, and the write is no
  // longer pending.
  answer(15, {"save", "theirs", "2", "1700000000000"}, "cloud bytes");
  answer(17, {"c1", "save", "Level: 5", "1", "1700000000001"}, "mine");
  answer(18, {"c1", "save", "theirs", "2", "1700000000000"}, "cloud bytes");
  answer(8, {"save", "c1"});
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A conflict save", "A state 8"}));
  EXPECT_EQ(adapter->getPendingRequest(), CloudDataAdapter::kNone);

  // The choice goes to the cloud with the chosen copy; its answer is an open.
  zqutil::GxData* chosen = adapter->getSnapshot()->getConflictData()->getLocalData();
  // The chosen data is fetched beforehand because resolving forgets the snapshot, and
  // getSnapshot() is null right after. The open that answers the resolution tells the info but no
  // data, and leaves the state at 3, kNoSnapshot.
  adapter->resolveConflict(chosen, {"", "Level: 5", 0, 1});
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A state 9", "resolve save Level: 5"}));
  EXPECT_EQ(adapter->getSnapshot(), nullptr);
  answer(15, {"save", "Level: 5", "1", "1700000000002"}, "mine");
  answer(6, {"save", "0"});
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A info save Level: 5 1", "A state 3"}));
}

TEST_F(CloudDataAdapterTest, FailuresEndThePendingRequestAndForgetTheSnapshot) {
  // Each row answers the request with one failure, without completing the open first. A failed
  // save passes through state 4 before 3, where the other rows go straight to 3. A failed list
  // ends a read as a failed open does.
  const struct {
    const char* name;
    int request;
    int kind;
    CloudLog heard;
  } rows[] = {
      {"read, open failed", CloudDataAdapter::kRead, 7, {"A receiveFailed", "A state 3"}},
      {"write, save failed", CloudDataAdapter::kWrite, 10, {"A sendFailed", "A state 4", "A state 3"}},
      {"delete, delete failed", CloudDataAdapter::kDelete, 12, {"A deleteFailed", "A state 3"}},
      {"read, list failed", CloudDataAdapter::kRead, 5, {"A receiveFailed", "A state 3"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Needed in each row, since the failure before it has forgotten the snapshot.
    knowTheSnapshot();
    if (row.request == CloudDataAdapter::kRead) adapter->requestRead();
    if (row.request == CloudDataAdapter::kWrite) adapter->requestWrite(ByteArray::fromString("x"), {});
    if (row.request == CloudDataAdapter::kDelete) adapter->requestDelete();
    takeCloudLog();
    answer(row.kind, {"save"});
    EXPECT_EQ(takeCloudLog(), row.heard);
    EXPECT_EQ(adapter->getSnapshot(), nullptr);
  }
  knowTheSnapshot();
  // Nothing is pending at the logout, so the state change is told without a failure.
  answer(2, {});
  EXPECT_EQ(adapter->getSnapshot(), nullptr) << "a logout forgets it";
  EXPECT_EQ(takeCloudLog(), CloudLog{"A state 3"});
}

TEST_F(CloudDataAdapterTest, ADeleteOpensTheSnapshotThenDeletesIt) {
  knowTheSnapshot();
  // State 5 is kBusy, told before the open. The delete itself goes out once answer 6 completes the
  // open.
  adapter->requestDelete();
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A state 5", "open save"}));
  answer(15, {"save", "about save", "7", "1700000000000"}, "bytes");
  answer(6, {"save", "0"});
  EXPECT_EQ(takeCloudLog(), CloudLog{"delete save"});
  answer(11, {"save"});
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A deleted", "A state 3"}));
}

TEST_F(CloudDataAdapterTest, WithSyncSwitchedOffARequestFailsAtOnce) {
  knowTheSnapshot();
  sync->enabled = false;
  // The log has no "open save": the request ends before reaching the cloud, even though the
  // snapshot is known. State 1, kSyncDisabled, is told ahead of the failure.
  adapter->requestRead();
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A state 1", "A receiveFailed"}));
  EXPECT_EQ(adapter->getPendingRequest(), CloudDataAdapter::kNone);
}

TEST_F(CloudDataAdapterTest, DebugLinesNameTheModuleTheKeyAndTheCallback) {
  // The old adapter goes before the manager it came from, as in TearDown. The new one has no
  // listeners, so the text under test comes from the debug lines alone.
  adapter.reset();
  sync = std::make_unique<TestSyncManager>(1);
  sync->init();
  adapter = sync->getAdapter("save");
  const std::string log = gxtest::captureStdout([&] {
    // Describes "save" first, so that the open and save answers below have a snapshot to name.
    answer(15, {"save", "d", "1", "2"});
    answer(4, {});
    answer(6, {"save", "1"});
    answer(9, {"save"});
  });
  EXPECT_NE(log.find("Gx: CloudSync: Cloud|save: onReceivedSnapshots()\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Gx: CloudSync: Cloud|save: onSnapshotOpened(id: save, new: 1)\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Gx: CloudSync: Cloud|save: onSnapshotSaved(id: save)\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace vorrak::test
