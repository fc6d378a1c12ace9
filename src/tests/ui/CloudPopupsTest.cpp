/*
 * Drives the cloud save popups with a scripted adapter in place of a real cloud storage. The
 * fixture gives a fresh cloud manager a factory for such adapters, so this has to happen before a
 * popup is created and asks for one. A test then either sets the adapter's state and calls
 * updateState(), or sends a listener callback through tell(), and reads the result from the boxes,
 * the buttons and the top of the UI stack. What the popups ask of the adapter is collected as
 * short strings in its request list. Manager, service settings and player profile are shared
 * state, so the order of setting them up and clearing them matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "GxTempDir.h"
#include "core/DataChunk.h"
#include "core/UtilCPP11.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/ServiceSettings.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "services/CloudDataAdapter.h"
#include "services/VorrakCloudManager.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/CloudSyncPopup.h"
#include "ui/CloudSyncResolveConflictPopup.h"
#include "ui/MenuButtonSpriteWithLabelAndIcon.h"
#include "ui/QuestionPopup.h"
#include "ui/SaveGameBundleDescriptionBox.h"
#include "ui/UiStack.h"

namespace vorrak::test {
namespace {

using Box = SaveGameBundleDescriptionBox;
using solvane::CloudDataAdapter;

/// An adapter whose state the test sets and whose requests it records.
class ScriptedAdapter : public CloudDataAdapter {
 public:
  using CloudDataAdapter::CloudDataAdapter;
  int getState() const override { return state; }
  void refresh() override {
    // The count lets a test see that a popup asked for a refresh; updateState() then reports the
    // scripted state, so a refresh is answered at once.
    ++refreshes;
    updateState();
  }
  void requestRead() override { requests.push_back("read"); }
  void requestWrite(ByteArray data, const solvane::SnapshotInfo& info) override { requests.push_back("write"); }
  void resolveConflict(zqutil::GxData* data, const solvane::SnapshotInfo& info) override {
    // The entry joins the description and the byte count of the chosen copy, with 0 for null data,
    // so a test can tell which of two copies was picked.
    requests.push_back("resolve " + info.description + " " + std::to_string(data ? data->getLength() : 0));
  }
  // Hands the call to the listeners registered with this adapter, as an answer from the cloud
  // would arrive. Being a template, it takes a generic lambda, which a test can write without
  // naming the listener type.
  template <typename Call>
  void tell(Call call) {
    notifyListeners([&](solvane::CloudDataAdapterListener* listener) { call(listener); });
  }

  // A plain number, so that a test can also set codes without a name, such as 42.
  int state = kNoSnapshot;
  int refreshes = 0;
  std::vector<std::string> requests;
};

// The handle has to live as long as the bytes are used through a raw pointer. Callers write
// bytesOf(...).get() inside a call, where the temporary handle lasts until the end of that
// statement.
gx::gx_shared_ptr<zqutil::GxData> bytesOf(const std::string& text) {
  return gx::gxShared(
      zqutil::GxData::create(text.size(), reinterpret_cast<unsigned char*>(const_cast<char*>(text.data())), true));
}

// A new[] copy of the text, for what adopts its bytes.
unsigned char* newBytes(const std::string& text) {
  // The array has no terminating zero and does not carry its size, so the length has to be passed
  // beside it: 5 for "first", 11 for "second copy".
  auto* bytes = new unsigned char[text.size()];
  std::copy(text.begin(), text.end(), bytes);
  return bytes;
}

class CloudPopupsTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    skipDrawingSteps();  // nothing here looks at pixels
    zqplatform::serviceSettings().cloudFolder = cloud.path();
    scriptAdapters();
  }
  void TearDown() override {
    // The popups leave first, while the manager and its adapters still exist. Then the manager
    // goes, and the drain runs what is still queued before the settings are put back.
    stack->popAllStates();
    stepFor(0.3);
    VorrakCloudManager::purgeInstance();
    zqplatform::MainDispatchQueue::drain();
    zqplatform::serviceSettings().cloudFolder.clear();
    zqplatform::serviceSettings().cloudBackend = "folder";
    // A test may have set a factory that captures its local variables by reference. Left in place,
    // it would refer to variables that are gone.
    CloudSyncPopup::setRestoreSceneFactory({});
    PopupTest::TearDown();
  }
  // A fresh game cloud manager on the backend, whose adapters the test scripts.
  void scriptAdapters(const std::string& backend = "folder") {
    // The old manager goes before the backend changes, so that the getInstance() below makes a new
    // one under the new setting. The factory captures this fixture, which is why TearDown() purges
    // the manager as well.
    VorrakCloudManager::purgeInstance();
    zqplatform::serviceSettings().cloudBackend = backend;
    VorrakCloudManager::getInstance()->setAdapterFactory(
        [this](solvane::CloudSyncManager* manager, const std::string& name) {
          auto made = std::make_shared<ScriptedAdapter>(manager, name);
          adapter = made.get();
          return made;
        });
  }
  CloudSyncPopup* show(CloudSyncPopup* popup) {
    stack->pushState(popup);
    stepFor(0.3);
    return popup;
  }
  static std::string titleOf(util::UiState* state) {
    // The cast gives null for an empty stack as well as for a state that is no such popup; both
    // yield an empty title, as does a popup without a title label.
    auto* popup = dynamic_cast<KTZPopup*>(state);
    return popup && popup->getTitleLabel() ? popup->getTitleLabel()->getString() : "";
  }
  static std::string textOf(MenuButton* button) {
    std::string text;
    // Each label visited overwrites the text, so with several labels the last one counts, and
    // without one the result is empty.
    UtilCPP11::visitNodeWithChildrenByType<gx::GxLabelTTF>(
        button, [&text](gx::GxLabelTTF* label) { text = label->getString(); });
    return text;
  }

  gxtest::TempDir cloud;
  // Null until the factory has made an adapter, then the latest one made. It does not own the
  // object, so after a purge it may be used again only when a popup has caused a new adapter to be
  // made.
  ScriptedAdapter* adapter = nullptr;
};

TEST_F(CloudPopupsTest, TheCloudBoxAndTheTransferButtonsFollowTheAdapterState) {
  // The transfer buttons work exactly in the rows whose box shows a description. The unknown code
  // 42 is handled like 3 and 4 and not as an error.
  const struct {
    int code;
    int box;
    bool upload;
    bool download;
  } rows[] = {{0, Box::kError, false, false},     {1, Box::kError, false, false},     {2, Box::kError, false, false},
              {3, Box::kDescription, true, true}, {4, Box::kDescription, true, true}, {5, Box::kBusy, false, false},
              {6, Box::kBusy, false, false},      {7, Box::kBusy, false, false},      {8, Box::kConflict, false, false},
              {9, Box::kBusy, false, false},      {42, Box::kDescription, true, true}};
  CloudSyncPopup* popup = show(CloudSyncPopup::createSettingsPopup());
  ASSERT_EQ(popup->getLocalBox()->getState(), Box::kDescription) << "the local save described on the next frame";
  // This local hides the fixture's folder of the same name. Its last value is the play time in
  // seconds: 3725 is one hour, two minutes and five seconds, shown as 1:02 without the seconds.
  const solvane::SnapshotInfo cloud("", "Level: 3\nGold: 250\n", 1700000000000, 3725);
  adapter->tell([&](auto* listener) { listener->onInfoReceived(adapter, &cloud); });
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    adapter->state = row.code;
    adapter->updateState();
    EXPECT_EQ(popup->getCloudBox()->getState(), row.box);
    EXPECT_EQ(popup->getPrimaryButton()->getButtonState() == MenuButton::Normal, row.upload);
    EXPECT_EQ(popup->getDownloadButton()->getButtonState() == MenuButton::Normal, row.download);
  }

  // Without a description of the cloud's copy nothing can be downloaded, even with a snapshot.
  adapter->tell([&](auto* listener) { listener->onInfoReceived(adapter, nullptr); });
  EXPECT_EQ(popup->getCloudBox()->getState(), Box::kNoSave);
  for (int code : {CloudDataAdapter::kNoSnapshot, CloudDataAdapter::kSnapshot}) {
    SCOPED_TRACE(code);
    adapter->state = code;
    adapter->updateState();
    EXPECT_EQ(popup->getDownloadButton()->getButtonState(), MenuButton::Disabled);
    EXPECT_EQ(popup->getPrimaryButton()->getButtonState(), MenuButton::Normal);
  }
  // The missing description turned the box to its no-save form, but the next state update brought
  // the description form back, still with the play time received earlier. The download button
  // therefore cannot be judged by the box alone.
  EXPECT_EQ(popup->getCloudBox()->getState(), Box::kDescription);
  EXPECT_EQ(std::string(popup->getCloudBox()->getPlayTimeLabel()->getString()), "1:02");
}

TEST_F(CloudPopupsTest, ButtonsWorkOnlyWhileThePopupIsOnTopAndCallbacksOfOtherAdaptersChangeNothing) {
  CloudSyncPopup* popup = show(CloudSyncPopup::createSettingsPopup());
  adapter->state = CloudDataAdapter::kSnapshot;
  adapter->updateState();
  ASSERT_EQ(popup->getPrimaryButton()->getButtonState(), MenuButton::Normal);
  // The popup below stays as it is apart from its buttons, which follow whether it is the top
  // state. No adapter callback takes part in this.
  stack->pushState(QuestionPopup::create("T_GAME_LOADING", nullptr, nullptr));
  stepFor(0.1);
  EXPECT_EQ(popup->getPrimaryButton()->getButtonState(), MenuButton::Disabled);
  stack->popState(stack->getTopState());
  stepFor(0.1);
  EXPECT_EQ(popup->getPrimaryButton()->getButtonState(), MenuButton::Normal);

  // Built directly and not by the factory, so the fixture's adapter pointer still names the one
  // the popup uses. The callbacks are called on the popup itself, since it does not listen to this
  // adapter.
  ScriptedAdapter other(VorrakCloudManager::getInstance(), "another.snapshot");
  popup->onStateChanged(&other, CloudDataAdapter::kConflict);
  popup->onDataReceiveFailed(&other);
  EXPECT_EQ(popup->getCloudBox()->getState(), Box::kDescription);
  EXPECT_EQ(stack->getTopState(), popup);
}

TEST_F(CloudPopupsTest, EachOutcomeOfTheAdapterShowsItsMessage) {
  CloudSyncPopup* popup = show(CloudSyncPopup::createSettingsPopup());
  // The callbacks share one signature, so a table of member pointers can run them through the same
  // checks.
  const struct {
    const char* outcome;
    void (solvane::CloudDataAdapterListener::*call)(CloudDataAdapter*);
    const char* message;
  } rows[] = {{"read failed", &solvane::CloudDataAdapterListener::onDataReceiveFailed, "T_CLOUD_ERROR_DOWNLOAD"},
              {"write failed", &solvane::CloudDataAdapterListener::onDataSendFailed, "T_CLOUD_ERROR_UPLOAD"},
              {"written", &solvane::CloudDataAdapterListener::onDataSent, "T_CLOUD_SUCCESS_UPLOAD"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.outcome);
    const int refreshes = adapter->refreshes;
    (popup->*row.call)(adapter);
    auto* message = dynamic_cast<QuestionPopup*>(stack->getTopState());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(titleOf(message), getLocalizedText(row.message));
    EXPECT_EQ(message->getButtons().size(), 1u) << "only the confirm button";
    // The refresh is looked for one frame after the message opens. It follows a successful upload,
    // when the cloud's copy has changed, and neither of the failures.
    step();
    EXPECT_EQ(adapter->refreshes - refreshes, row.call == &solvane::CloudDataAdapterListener::onDataSent ? 1 : 0);
    stack->popState(message);
    stepFor(0.4);
  }
  // The press sends the request and disables the button. The direct call after it goes past the
  // button's own touch handling and still adds no second read.
  press(popup->getDownloadButton());
  popup->onDownloadButton();
  EXPECT_EQ(adapter->requests, std::vector<std::string>{"read"});
  EXPECT_EQ(popup->getDownloadButton()->getButtonState(), MenuButton::Disabled);
}

TEST_F(CloudPopupsTest, ADownloadThatIsNoBundleGivesTheErrorAndAValidOneGoesToTheRestoringScene) {
  gx::GxScene* running = gx::GxDirector::sharedDirector()->getRunningScene();
  DataChunk* restored = nullptr;
  // The restoring scene belongs to the scene flow; here the bundle it would get is looked at.
  CloudSyncPopup::setRestoreSceneFactory([&](DataChunk* bundle) -> gx::GxScene* {
    // Just the raw pointer is kept, so the test reads it straight after restoreFromCloudData()
    // returns, before another frame runs. With null returned there is no scene to change to.
    restored = bundle;
    return nullptr;
  });
  CloudSyncPopup* popup = show(CloudSyncPopup::createSettingsPopup());
  zqutil::CloudStorageSnapshot* snapshot =
      zqutil::CloudStorageSnapshot::create("CloudStoragePlugin", CloudSyncPopup::kSnapshotName);
  snapshot->setData(bytesOf("not a bundle at all").get());
  adapter->tell([&](auto* listener) { listener->onDataReceived(adapter, snapshot); });
  // Received data is not used at once: the player is asked first, and the bytes are checked only
  // after the second button has agreed.
  auto* question = dynamic_cast<QuestionPopup*>(stack->getTopState());
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(titleOf(question), getLocalizedText("T_CLOUD_POPUP_QUESTION_RECOVER"));
  stepFor(0.4);
  press(question->getButtons()[1]);
  EXPECT_EQ(titleOf(stack->getTopState()), getLocalizedText("T_CLOUD_ERROR_DOWNLOAD"));
  EXPECT_EQ(restored, nullptr);
  EXPECT_EQ(gx::GxDirector::sharedDirector()->getRunningScene(), running);

  // A record that is no bundle (type 1000 without the roster) is refused the same way.
  std::ostringstream partial;
  DataChunk* root = DataChunk::create(1000, 0);
  root->addChild(DataChunk::create(35, 0));
  ASSERT_TRUE(DataChunk::write(root, partial));
  // Called directly, which leaves out the question and goes straight to the check of the bytes.
  popup->restoreFromCloudData(bytesOf(partial.str()).get());
  EXPECT_EQ(restored, nullptr);

  std::ostringstream whole;
  // The same root now has the children 35 and 28, and the added 28 alone turns the refusal into a
  // restore. It is written to a stream of its own, so the bytes hold one record and not two.
  root->addChild(DataChunk::create(28, 0));
  ASSERT_TRUE(DataChunk::write(root, whole));
  popup->restoreFromCloudData(bytesOf(whole.str()).get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->getType(), 1000);
}

TEST_F(CloudPopupsTest, AConflictOffersBothCopiesAndOnlyTheFirstChoiceCounts) {
  CloudSyncPopup* popup = show(CloudSyncPopup::createSettingsPopup());
  zqutil::CloudStorageConflictData* conflict = zqutil::CloudStorageConflictData::create("c1");
  // The values are description, play time in seconds, time stamp, byte count and bytes. The two
  // copies differ in each of them, so a mix-up of the sides would show in the checks below.
  conflict->setLocal("Level: 4\nGold: 10\n", 3600, 1700000000000, 5, newBytes("first"));
  conflict->setRemote("Level: 9\nGold: 99\n", 7200, 1700000500000, 11, newBytes("second copy"));
  zqutil::CloudStorageSnapshot* snapshot =
      zqutil::CloudStorageSnapshot::create("CloudStoragePlugin", CloudSyncPopup::kSnapshotName);
  snapshot->setConflictData(conflict);
  adapter->state = CloudDataAdapter::kConflict;
  adapter->updateState();
  EXPECT_EQ(popup->getDownloadButton()->getButtonState(), MenuButton::Disabled);
  adapter->tell([&](auto* listener) { listener->onDataConflict(adapter, snapshot); });
  auto* choice = dynamic_cast<CloudSyncResolveConflictPopup*>(stack->getTopState());
  ASSERT_NE(choice, nullptr);
  stepFor(0.3);
  EXPECT_EQ(std::string(choice->getTitle()->getString()), getLocalizedText("T_CLOUD_POPUP_CONFLICT_TITLE"));
  EXPECT_EQ(textOf(choice->getButton1()), getLocalizedTextWithParams("T_CLOUD_CONFLICT_SAVE", "number", "1", nullptr));
  EXPECT_EQ(textOf(choice->getButton2()), getLocalizedTextWithParams("T_CLOUD_CONFLICT_SAVE", "number", "2", nullptr));
  EXPECT_EQ(std::string(choice->getBox2()->getPlayTimeLabel()->getString()), "2:00")
      << "the first value is the play time";
  // The level comes out of the description text, from its line "Level: 9".
  EXPECT_EQ(std::string(choice->getBox2()->getLevelLabel()->getString()), "9");

  press(choice->getButton2());
  // The second button stands for the remote copy, so its description and its 11 bytes are sent.
  // The description ends in a line break, which is why the count follows on a new line.
  EXPECT_EQ(adapter->requests, std::vector<std::string>{"resolve Level: 9\nGold: 99\n 11"});
  EXPECT_NE(stack->getTopState(), choice) << "the choice closes its popup";
  choice->chooseSlot1();
  EXPECT_EQ(adapter->requests.size(), 1u) << "one choice only";
}

TEST_F(CloudPopupsTest, ASlotWithoutAHandlerOnlyDisablesTheButtons) {
  CloudSyncResolveConflictPopup::Slot first;
  first.buttonText = "one";
  // Copied before hasSave is cleared, so the first slot keeps its default and just the second
  // shows the no-save box.
  CloudSyncResolveConflictPopup::Slot second = first;
  second.hasSave = false;
  CloudSyncResolveConflictPopup* choice = CloudSyncResolveConflictPopup::create("Title", "Text", first, second);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->getBox2()->getState(), Box::kNoSave);
  // The popup was never pushed on the stack and the slot has no handler, so the choice must
  // neither call one nor need a shown popup.
  choice->chooseSlot1();
  EXPECT_EQ(choice->getButton1()->getButtonState(), MenuButton::Disabled);
  EXPECT_EQ(choice->getButton2()->getButtonState(), MenuButton::Disabled);
}

TEST_F(CloudPopupsTest, TheFactoriesMakeTheFormsOfTheirSituations) {
  PlayerProfile::getInstance()->setCloudReminder(true);
  // The reminder is already switched on, so the null below is due to the backend alone. Further
  // down the reminder is switched off for "Game", which had just worked, to show that this alone
  // is enough too.
  scriptAdapters("dummy");
  EXPECT_EQ(CloudSyncPopup::createReminderPopup("Splash"), nullptr) << "no cloud storage: cloud saves are not offered";
  scriptAdapters("folder");
  CloudSyncPopup* splash = CloudSyncPopup::createReminderPopup("Splash");
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->getKind(), CloudSyncPopup::kKeepLocal);
  EXPECT_TRUE(splash->getStatusLabel()->isVisible());
  EXPECT_EQ(std::string(splash->getStatusLabel()->getString()), getLocalizedText("T_CLOUD_DOWNLOADNOW"));
  CloudSyncPopup* game = CloudSyncPopup::createReminderPopup("Game");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->getKind(), CloudSyncPopup::kUpload);
  EXPECT_FALSE(game->getLocalHeader()->isVisible());
  EXPECT_EQ(CloudSyncPopup::createReminderPopup("WorldMap"), nullptr);
  PlayerProfile::getInstance()->setCloudReminder(false);
  EXPECT_EQ(CloudSyncPopup::createReminderPopup("Game"), nullptr);

  // The very first start offers to start; later ones to keep the local game. The primary button
  // closes either and works whatever the panels show.
  for (int starts : {1, 2}) {
    SCOPED_TRACE(starts);
    while (PlayerProfile::getInstance()->getStartCount() < starts) PlayerProfile::getInstance()->incrementStartCount();
    CloudSyncPopup* first = show(CloudSyncPopup::createFirstUsePopup());
    EXPECT_EQ(first->getKind(), starts == 1 ? CloudSyncPopup::kStart : CloudSyncPopup::kKeepLocal);
    EXPECT_EQ(textOf(first->getPrimaryButton()), getLocalizedText(starts == 1 ? "T_MENU_START" : "T_CLOUD_LOCAL"));
    EXPECT_FALSE(first->getCloseButton()->isVisible());
    EXPECT_FALSE(first->getReminderToggle()->isVisible());
    // In the settings popup a busy adapter disables the primary button. Here the button just
    // closes the popup, so it has to stay usable.
    adapter->state = CloudDataAdapter::kBusy;
    adapter->updateState();
    EXPECT_EQ(first->getPrimaryButton()->getButtonState(), MenuButton::Normal);
    pressBack();
    EXPECT_EQ(stack->getTopState(), first) << "the back key cannot dismiss it";
    first->onPrimaryButton();
    EXPECT_EQ(stack->getTopState(), nullptr);
    stepFor(0.3);
  }
}

TEST_F(CloudPopupsTest, TogglingTheReminderTwiceKeepsTheOptionButSavesOnLeaving) {
  PlayerProfile::getInstance()->setCloudReminder(true);
  CloudSyncPopup* popup = show(CloudSyncPopup::createSettingsPopup());
  popup->onReminderToggled(popup->getReminderToggle());
  EXPECT_FALSE(PlayerProfile::getInstance()->isCloudReminderOn());
  popup->onReminderToggled(popup->getReminderToggle());
  EXPECT_TRUE(PlayerProfile::getInstance()->isCloudReminderOn());
  // Neither toggle writes the file. Closing does, although the option is back at its old value, so
  // saving depends on the toggle having been used and not on a changed value.
  EXPECT_FALSE(DataChunk::fileExists(SaveGames::getFilePath("user.sav")));
  popup->close();
  stepFor(0.4);
  EXPECT_TRUE(DataChunk::fileExists(SaveGames::getFilePath("user.sav")));
}

// On the dummy backend, as on a platform without cloud storage, the list never comes: the box
// stays busy and no request is ever answered.
TEST_F(CloudPopupsTest, WithoutCloudStorageTheCloudBoxStaysBusyAndNoRequestIsAnswered) {
  // This purge also drops the scripted factory, and it is not set again, so the popup gets the
  // backend's own adapter. The test therefore asks the popup for it and leaves the fixture's
  // pointer alone.
  VorrakCloudManager::purgeInstance();
  zqplatform::serviceSettings().cloudBackend = "dummy";
  PlayerProfile::getInstance()->setCloudReminder(true);
  EXPECT_FALSE(VorrakCloudManager::getInstance()->isSupported());
  EXPECT_EQ(CloudSyncPopup::createReminderPopup("Game"), nullptr);
  CloudSyncPopup* popup = show(CloudSyncPopup::createSettingsPopup());
  EXPECT_EQ(popup->getAdapter()->getState(), CloudDataAdapter::kBusy);
  popup->onDownloadButton();
  // Thirty frames, with the queue drained after each, give a queued answer the chance to arrive,
  // so the unchanged state below means that none was sent.
  for (int frame = 0; frame < 30; ++frame) {
    step();
    zqplatform::MainDispatchQueue::drain();
  }
  EXPECT_EQ(popup->getAdapter()->getState(), CloudDataAdapter::kBusy);
  EXPECT_EQ(popup->getCloudBox()->getState(), Box::kBusy);
  EXPECT_EQ(stack->getTopState(), popup) << "no answer, no message";
  EXPECT_EQ(popup->getDownloadButton()->getButtonState(), MenuButton::Disabled);
}

}  // namespace
}  // namespace vorrak::test
