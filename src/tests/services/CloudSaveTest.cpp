// Cloud saves end to end: two installations of the game on one cloud folder, each with its own
// data folder and installation id, going through the cloud-save popups as a player does.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "data/LevelDatabase.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/SaveGameBundle.h"
#include "data/UnitData.h"
#include "files/GxUserDefault.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/cloudstorage/platform/CloudStorageBackendFolder.h"
#include "labels/GxLabelTTF.h"
#include "services/VorrakCloudManager.h"
#include "tests/services/CloudTestSupport.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/CloudSyncPopup.h"
#include "ui/CloudSyncResolveConflictPopup.h"
#include "ui/QuestionPopup.h"
#include "ui/SaveGameBundleDescriptionBox.h"

namespace vorrak::test {
namespace {

namespace fs = std::filesystem;
using solvane::CloudDataAdapter;
using Box = SaveGameBundleDescriptionBox;

// The snapshot's name with ".snap" added. A copy kept because of a conflict has the same name with
// ".conflict".
constexpr const char* kBundleFile = "vorrak.bundle.snap";

// One computer's identity: become() writes the id as the user identifier and makes the folder the
// data home. The folder lives as long as the fixture, so going back to an installation finds the
// same folder again.
struct Installation {
  std::string id;
  gxtest::TempDir data;
};

// What the cloud storage manager tells its module when a conflict arrives: how many bytes each
// side of the conflict and the snapshot itself hold at that moment.
class ConflictSpy : public zqutil::CloudStorageDelegate {
 public:
  // The sizes are turned into text during the call, because a look at the snapshot afterwards
  // could not tell whether the bytes had come before the report or after it. The conflict data and
  // both of its sides must be present, as they are used without a check.
  void onSnapshotOpenConflict(const std::string&, zqutil::CloudStorageSnapshot* snapshot) override {
    const zqutil::CloudStorageConflictData* conflict = snapshot->getConflictData();
    heard.push_back("conflict local " + std::to_string(conflict->getLocalData()->getLength()) + " remote " +
                    std::to_string(conflict->getRemoteData()->getLength()) + " snapshot " +
                    std::to_string(snapshot->getData()->getLength()));
  }
  // The other callbacks record nothing, so heard holds conflicts alone and can be compared as a
  // whole.
  void onLogin(const std::string&) override {}
  void onLoginFailed(const std::string&) override {}
  void onLogout(const std::string&) override {}
  void onReceivedSnapshots(const std::string&, const std::vector<zqutil::CloudStorageSnapshot*>&) override {}
  void onFailedToReceiveSnapshots(const std::string&) override {}
  void onSnapshotOpened(const std::string&, zqutil::CloudStorageSnapshot*, bool) override {}
  void onFailedToOpenSnapshot(const std::string&, const std::string&) override {}
  void onSnapshotSaved(const std::string&, zqutil::CloudStorageSnapshot*) override {}
  void onFailedToSaveSnapshot(const std::string&, const std::string&) override {}
  void onSnapshotDeleted(const std::string&, zqutil::CloudStorageSnapshot*) override {}
  void onFailedToDeleteSnapshot(const std::string&, const std::string&) override {}
  void onSnapshotSelected(const std::string&, zqutil::CloudStorageSnapshot*, bool) override {}
  void onUIClosed(const std::string&) override {}

  std::vector<std::string> heard;
};

// Runs the popups against a cloud kept in a real folder. One process plays both computers in turn:
// become() switches between them, pump() runs the frames and deliveries, and cloudFile() reads
// what was left on disk.
class CloudSaveTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    zqplatform::serviceSettings().cloudFolder = cloud.path();
    // The unit store is shared by the whole process, so TearDown empties it again.
    levelStores().units = std::vector<UnitData>(1);
    levelStores().units[0].id = "knight";
    levelStores().units[0].role = 2;  // a party character, locked
  }
  // The popups and the manager end first, while the cloud folder setting and the listeners are
  // still there. The restore factory is static and may hold a lambda that refers to a finished
  // test's locals, so it is replaced by an empty one.
  void TearDown() override {
    leave();
    zqplatform::serviceSettings().cloudFolder.clear();
    CloudSyncPopup::setRestoreSceneFactory({});
    PopupTest::TearDown();
    levelStores().units.clear();
  }

  // Closes every popup and ends the game's cloud manager, as quitting the game does.
  void leave() {
    // The popups get 30 frames to go away before the manager they work with is purged. The last
    // drain runs what is still queued, so that no delivery from this game reaches the next one.
    stack->popAllStates();
    pump(30);
    VorrakCloudManager::purgeInstance();
    zqplatform::MainDispatchQueue::drain();
  }
  // The game started on another computer: its own data folder and installation id.
  void become(const Installation& who) {
    // The order matters: the old game ends first, and the data home changes before the singletons
    // are reset, so that what they load afterwards comes from the new folder. The identifier is
    // written last, into the new installation's user defaults. The 1 lets setenv replace the value
    // set by an earlier become().
    leave();
    setenv("XDG_DATA_HOME", who.data.path().c_str(), 1);
    ProfileSandbox::resetSingletons();
    gameDataLoaded = true;
    gx::GxUserDefault::sharedUserDefault()->setStringForKey("userIdentifier", who.id);
  }
  // Frames as the game runs them: the main loop, then the platform side's queue.
  void pump(int frames = 1) {
    // Draining after the step delivers, within the same frame, what that step queued.
    for (int i = 0; i < frames; ++i) {
      step();
      zqplatform::MainDispatchQueue::drain();
    }
  }
  template <typename Done>
  bool pumpUntil(Done done, int frames = 300) {
    // The condition is tested before each frame, so nothing runs if it already holds, and once
    // more at the end to count the last frame. It can be called again after it was true, so it
    // must have no side effects. At most `frames` frames run.
    for (int i = 0; i < frames && !done(); ++i) pump();
    return done();
  }
  CloudSyncPopup* openSettings() {
    CloudSyncPopup* popup = CloudSyncPopup::createSettingsPopup();
    stack->pushState(popup);
    // Waits for the list to finish loading, then gives the popup 20 more frames, so that its
    // buttons and boxes can follow the new state before a test reads or presses them.
    pumpUntil([popup] { return popup->getAdapter()->getState() != CloudDataAdapter::kBusy; });
    pump(20);
    return popup;
  }
  bool topIs(const char* key) {
    // Recognises a popup by its localized title. An empty stack, a state that is no KTZPopup or a
    // popup without a title label gives false, which lets pumpUntil() poll it at any moment.
    auto* popup = dynamic_cast<KTZPopup*>(stack->getTopState());
    return popup && popup->getTitleLabel() && std::string(popup->getTitleLabel()->getString()) == getLocalizedText(key);
  }
  // Answers the question on top after its fade-in: yes (1) or no (0).
  void answerQuestion(const char* key, int button) {
    // A popup that never comes fails the ASSERT, which leaves this helper but not the test. The
    // popup must be a QuestionPopup, since the cast is used without a check.
    ASSERT_TRUE(pumpUntil([&] { return topIs(key); })) << key;
    pump(25);
    press(dynamic_cast<QuestionPopup*>(stack->getTopState())->getButtons()[button]);
  }
  // A message is a QuestionPopup too, closed by its first button.
  void dismissMessage(const char* key) { answerQuestion(key, 0); }
  zqplatform::SnapshotRecord cloudFile(const std::string& name = kBundleFile) {
    // Reads the bytes from disk, past the cloud manager and its caches. If they cannot be decoded
    // the test is marked as failed, but the record is still returned.
    std::ifstream file(cloud.file(name), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
    zqplatform::SnapshotRecord record;
    std::string error;
    EXPECT_TRUE(zqplatform::decodeSnapshotFile(bytes.data(), bytes.size(), record, error)) << error;
    return record;
  }
  // The order of the names is whatever the file system gives, so a direct comparison suits a
  // folder with one file.
  std::vector<std::string> cloudFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cloud.path())) names.push_back(entry.path().filename());
    return names;
  }
  static std::string levelShownIn(Box* box) { return box->getLevelLabel()->getString(); }

  gxtest::TempDir cloud;
  Installation a{"install-A", {}};
  Installation b{"install-B", {}};
  // Outlive the popups and the cloud manager, which end in TearDown.
  ConflictSpy spy;
  RecordingAdapterListener heard{"A"};
};

TEST_F(CloudSaveTest, OneInstallationUploadsAndAnotherRestoresThenASaveBetweenTheirsBecomesAConflict) {
  // A uploads its game through the cloud-save popup.
  become(a);
  // Set after become(), which resets the singletons and would lose the values. The same 7 and 1234
  // are looked for in the upload's description and later in B's game.
  PlayerProfile::getInstance()->setPlayerLevel(7);
  PlayerProfile::getInstance()->getInventory()->setCount(kItemGold, 1234);
  CloudSyncPopup* popup = openSettings();
  ASSERT_EQ(popup->getAdapter()->getState(), CloudDataAdapter::kNoSnapshot) << "the cloud is empty";
  ASSERT_EQ(popup->getPrimaryButton()->getButtonState(), MenuButton::Normal);
  press(popup->getPrimaryButton());
  answerQuestion("T_CLOUD_CONFIRM_SEND", 1);
  ASSERT_TRUE(pumpUntil([&] { return topIs("T_CLOUD_SUCCESS_UPLOAD"); }));
  const zqplatform::SnapshotRecord uploaded = cloudFile();
  EXPECT_EQ(uploaded.data->size(), SaveGameBundle::kSerializedSize);
  EXPECT_EQ(uploaded.writer, "install-A");
  // rfind with position 0 tests for a prefix; the rest of the description is left open.
  EXPECT_EQ(uploaded.description.rfind("Level: 7\nGold: 1234\n", 0), 0u) << uploaded.description;

  // B finds it in the list, downloads it and restores it over its own game.
  become(b);
  bool restored = false;
  // Applies the bundle on the spot and returns no scene, so the test can see the restored profile
  // without running a restore scene.
  CloudSyncPopup::setRestoreSceneFactory([&](DataChunk* bundle) -> gx::GxScene* {
    restored = SaveGameBundle::apply(bundle);
    return nullptr;
  });
  // Guards the later check: if B already stood at level 7, the restore would prove nothing.
  EXPECT_NE(PlayerProfile::getInstance()->getPlayerLevel(), 7);
  popup = openSettings();
  EXPECT_EQ(popup->getAdapter()->getState(), CloudDataAdapter::kSnapshot);
  EXPECT_EQ(levelShownIn(popup->getCloudBox()), "7");
  ASSERT_EQ(popup->getDownloadButton()->getButtonState(), MenuButton::Normal);
  press(popup->getDownloadButton());
  answerQuestion("T_CLOUD_POPUP_QUESTION_RECOVER", 1);
  EXPECT_TRUE(restored);
  EXPECT_EQ(PlayerProfile::getInstance()->getPlayerLevel(), 7);
  EXPECT_EQ(PlayerProfile::getInstance()->getInventory()->getCount(kItemGold), 1234u);

  // A opens the cloud's copy; B, on its computer, saves over it before A saves.
  become(a);
  popup = openSettings();
  // Added after become(A), because the switch purges the manager and with it the delegates it had.
  zqutil::CloudStorageManager::getInstance()->addDelegate(&spy, "CloudStoragePlugin");
  popup->getAdapter()->addListener(&heard);
  press(popup->getDownloadButton());
  // Answering no leaves A's game alone. The download still counts, since it fixes which version A
  // has seen.
  answerQuestion("T_CLOUD_POPUP_QUESTION_RECOVER", 0);
  // A second backend on the same folder writes as install-B while A's popup stays open; become(b)
  // would have closed it. B opens the snapshot before saving, so its save builds on the current
  // copy.
  zqplatform::CloudStorageBackendFolder otherComputer("Elsewhere", cloud.path(), "install-B");
  otherComputer.openSnapshot(CloudSyncPopup::kSnapshotName, false);
  const std::string theirs = "Level: 9\nGold: 99\nCreated on: B\n";
  // 1000 bytes against the 3000000 of a real bundle, so the sizes alone tell the two copies apart
  // in the spy's report.
  otherComputer.saveSnapshot(CloudSyncPopup::kSnapshotName, theirs, 7200,
                             std::make_shared<const std::vector<unsigned char>>(1000, 'B'));
  takeCloudLog();
  pump(25);
  press(popup->getPrimaryButton());
  answerQuestion("T_CLOUD_CONFIRM_SEND", 1);
  ASSERT_TRUE(pumpUntil([&] { return topIs("T_CLOUD_ERROR_UPLOAD"); }));
  // The write goes pending (6), fails, returns to the snapshot (4) and then forgets it (3).
  EXPECT_EQ(takeCloudLog(), (CloudLog{"A state 6", "A sendFailed", "A state 4", "A state 3"}))
      << "A's save failed: B wrote since A opened it";
  ASSERT_TRUE(fs::exists(cloud.file("vorrak.bundle.conflict"))) << "A's copy is kept beside B's";
  const zqplatform::SnapshotRecord mine = cloudFile("vorrak.bundle.conflict");
  EXPECT_EQ(mine.writer, "install-A");
  EXPECT_EQ(mine.data->size(), SaveGameBundle::kSerializedSize);
  // The main file still holds B's save: the failed upload replaced nothing.
  EXPECT_EQ(cloudFile().description, theirs);

  // A's next open reports both copies and the conflict; A keeps its own copy.
  dismissMessage("T_CLOUD_ERROR_UPLOAD");
  pump(25);
  ASSERT_EQ(popup->getDownloadButton()->getButtonState(), MenuButton::Normal);
  press(popup->getDownloadButton());
  ASSERT_TRUE(pumpUntil([&] { return dynamic_cast<CloudSyncResolveConflictPopup*>(stack->getTopState()); }));
  // Local is A's kept copy with 3000000 bytes and remote is B's with 1000. The snapshot itself
  // also has 1000, so it carries the cloud's version until a choice is made.
  EXPECT_EQ(spy.heard, std::vector<std::string>{"conflict local 3000000 remote 1000 snapshot 1000"})
      << "both sides and the cloud's copy arrived before the conflict";
  EXPECT_EQ(popup->getAdapter()->getState(), CloudDataAdapter::kConflict);
  auto* choice = dynamic_cast<CloudSyncResolveConflictPopup*>(stack->getTopState());
  EXPECT_EQ(levelShownIn(choice->getBox1()), "7") << "the first is this installation's";
  EXPECT_EQ(levelShownIn(choice->getBox2()), "9");
  pump(25);
  takeCloudLog();
  press(choice->getButton1());
  // A resolved conflict ends with the snapshot forgotten, so kNoSnapshot marks the end of the
  // exchange. State 9, first in the log, is the pending resolution.
  ASSERT_TRUE(pumpUntil([&] { return popup->getAdapter()->getState() == CloudDataAdapter::kNoSnapshot; }));
  const CloudLog log = takeCloudLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "A state 9");
  // Searched for instead of expected at a fixed place. The line is built from the kept conflict
  // file, read before the resolution removed it.
  EXPECT_NE(
      std::find(log.begin(), log.end(), "A info vorrak.bundle " + mine.description + " " + std::to_string(mine.value)),
      log.end())
      << "the chosen copy";
  EXPECT_EQ(cloudFiles(), std::vector<std::string>{kBundleFile}) << "one file left";
  const zqplatform::SnapshotRecord resolved = cloudFile();
  EXPECT_EQ(resolved.description, mine.description);
  EXPECT_TRUE(*resolved.data == *mine.data) << "A's bytes";
}

// The write of a game when the cloud has none: the steps the adapter takes, in the order its
// debug lines and the requests to the folder give them.
TEST_F(CloudSaveTest, AFirstWriteMakesTheSnapshotThenOpensAndSavesIt) {
  become(a);
  // A manager of the test's own, on the folder backend and with debug lines. The output of init()
  // is captured and dropped, yet "onLogin()" still appears in the course below, because the login
  // is delivered later, while frames are pumped.
  TestSyncManager sync(1, "folder");
  gxtest::captureStdout([&] { sync.init(); });
  std::shared_ptr<CloudDataAdapter> adapter = sync.getAdapter("game");
  RecordingAdapterListener listener("L");
  adapter->addListener(&listener);
  takeCloudLog();
  const std::string log = gxtest::captureStdout([&] {
    adapter->requestWrite(ByteArray::fromString("the bundle"), {"", "Level: 2", 0, 60});
    pumpUntil([&] { return !cloudLog().empty() && cloudLog().back() == "L sent"; });
  });
  std::vector<std::string> course;
  std::istringstream lines(log);
  // Keeps the callback's part of each sync line. The prefix "Gx: CloudSync: " is 15 characters
  // long, so the search from 15 finds the ": " after the key: "Gx: CloudSync: Cloud|game:
  // onLogin()" becomes "onLogin()".
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Gx: CloudSync: ", 0) == 0) course.push_back(line.substr(line.find(": ", 15) + 2));
  // The first list lacks "game", so an open creates it (new: 1). A second list makes it known to
  // the adapter, which opens it again as an existing snapshot (new: 0) and then saves the bundle.
  EXPECT_EQ(course, (std::vector<std::string>{
                        "onLogin()",
                        "onReceivedSnapshots()",
                        "onSnapshotOpened(id: game, new: 1)",
                        "onReceivedSnapshots()",
                        "onSnapshotOpened(id: game, new: 0)",
                        "onSnapshotSaved(id: game)",
                    }))
      << log;
  EXPECT_EQ(cloudFile("game.snap").description, "Level: 2");
  // Locals end in reverse order, so the listener would go before the adapter. Resetting it here
  // drops the test's hold while the listener still exists.
  adapter.reset();
}

}  // namespace
}  // namespace vorrak::test
