/*
 * Opens the pause popup in its battle, world map and main menu forms and follows its buttons to
 * their effects. These land in three recorders: the listener's choices, the requests made to a
 * fake game network, and the battle answers, which also tell the popup what kind of battle it is
 * in. The popup goes onto the stack through open(), and a question or an offer then appears as the
 * new top state. The request list and the overlay switch live outside the fixture, so TearDown
 * resets them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "framework/services/social/SocialGamingManager.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxScene.h"
#include "shop/ShopItemCustom.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "tests/ui/PopupTestSupport.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/PauseContent.h"
#include "ui/PauseMenuListener.h"
#include "ui/PauseMenuServices.h"
#include "ui/PauseOverlaySwitch.h"
#include "ui/PausePopup.h"
#include "ui/QuestionPopup.h"

namespace vorrak::test {
namespace {

// Notes each choice as a word, so a test can compare the whole list and notice a choice that came
// twice or one that should not have come.
class RecordingListener : public PauseMenuListener {
 public:
  void onQuitToMainMenu() override { choices.push_back("quit"); }
  void onRestartLevel() override { choices.push_back("restart"); }
  void onSurrender() override { choices.push_back("surrender"); }
  std::vector<std::string> choices;
};

// The game network's module: what the pause popup's buttons asked of it.
std::vector<std::string>& networkRequests() {
  // The list is a static of the function because the network object is made by a registered
  // factory, out of the fixture's reach. It is created on first use and lasts for the whole run,
  // so it has to be cleared after each test.
  static std::vector<std::string> requests;
  return requests;
}

// Only login, the leaderboard and the achievements leave a record. The remaining overrides do
// nothing, as the tests here do not look at them.
class RecordingNetwork : public zqinternal::SocialGamingConnector {
 public:
  RecordingNetwork(const std::string& moduleId, const std::string& backendId)
      : SocialGamingConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  void login() override { networkRequests().push_back("login"); }
  void showLeaderboard(const std::string& board, int32_t option, int32_t timeScope) override {
    // The quotes keep an empty board name visible: with option 0 and time scope 4 the entry reads
    // "leaderboard '' 0 4".
    networkRequests().push_back("leaderboard '" + board + "' " + std::to_string(option) + " " +
                                std::to_string(timeScope));
  }
  void showAchievements() override { networkRequests().push_back("achievements"); }
  void logout() override {}
  void requestImage(const std::string&, int32_t, const std::string&) override {}
  void sendScore(const std::string&, int64_t) override {}
  void requestScores(const std::string&, int32_t, int32_t, bool) override {}
  void unlockAchievement(const std::string&, bool) override {}
  void setAchievementProgress(const std::string&, int32_t, int32_t, bool) override {}
  void requestAchievements() override {}
  void showRequests() override {}
  void sendRequest(int32_t, const unsigned char*, int32_t, const unsigned char*, int32_t, const std::string&) override {}
  void getRequests(bool) override {}
  void acceptRequest(const std::string&) override {}
  void dismissRequest(const std::string&) override {}
  void showQuests(const std::string&) override {}
  void showQuests() override {}
  void loadQuests() override {}
  void acceptQuest(const std::string&) override {}
  void claimQuest(const std::string&, const std::string&) override {}
  void sendQuestEvent(const std::string&, int32_t) override {}
};

// Registers the factory during static initialisation, before any test runs. A test picks it by
// giving the manager the name "recording" as its module.
const zqinternal::BackendRegistration<zqinternal::SocialGamingConnector> kRecordingNetwork(
    "recording", [](const std::string& moduleId, const std::string& backendName) {
      return std::unique_ptr<zqinternal::SocialGamingConnector>(
          std::make_unique<RecordingNetwork>(moduleId, backendName));
    });

// Ignores the scene it is asked about and answers from the two flags, so a test sets the kind of
// battle without building one.
class BattleAnswers : public PauseMenuServices {
 public:
  bool isArenaBattle(gx::GxScene*) override { return arena; }
  bool isLocationBattle(gx::GxScene*) override { return location; }
  void submitLeaderboardScores() override { ++submitted; }
  bool arena = false;
  bool location = false;
  int submitted = 0;
};

// Takes the height from the loaded sheet, so expected positions follow the artwork. The sheet with
// the frame has to be loaded first.
float frameHeight(const char* name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name)->getOriginalSize().height;
}

class PausePopupTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    skipDrawingSteps();  // only the capture below looks at pixels
    ASSERT_TRUE(solvane::loadSpriteSheet("gfx/menu/menu_universal_2", nullptr, false));
    // From here until the reset in TearDown the popup's questions about the battle go to this
    // object.
    answersScope.emplace(&answers);
    battle = gx::GxScene::create();
    // The tests step through many frames, so the fixture holds its own reference to the scene and
    // releases it in TearDown.
    battle->retain();
  }
  void TearDown() override {
    // The services and shared state are put back before the battle scene is released, and the base
    // class takes down the harness last.
    answersScope.reset();
    setPauseOverlaySuppressed(false);
    zqutil::SocialGamingManager::purgeInstance();
    networkRequests().clear();
    battle->release();
    PopupTest::TearDown();
  }
  // Pushes the popup and lets half a second pass, so it is ready for presses. The result is the
  // same pointer, for use in one expression.
  PausePopup* open(PausePopup* popup) {
    stack->pushState(popup);
    stepFor(0.5);
    return popup;
  }
  // Gives an empty string for a null state, for a state that is no KTZPopup and for a popup
  // without a title label, so a wrong state shows up as a failed comparison.
  static std::string titleOf(util::UiState* state) {
    auto* popup = dynamic_cast<KTZPopup*>(state);
    return popup && popup->getTitleLabel() ? popup->getTitleLabel()->getString() : "";
  }

  RecordingListener listener;
  BattleAnswers answers;
  // The optional lets the scope begin inside SetUp, after the base is ready, and end at a chosen
  // point of TearDown.
  std::optional<ServiceScope<PauseMenuServices>> answersScope;
  gx::GxScene* battle = nullptr;
};

TEST_F(PausePopupTest, FourButtonsStandAroundTheColumnCentreWithTheFirstAddedOnTop) {
  PausePopup* popup = open(PausePopup::createForBattle(battle, &listener, true));
  const float step = frameHeight("ingame_menu_button_stone_bgpart_02");
  const std::vector<MenuButton*>& left = popup->getLeftButtons();
  ASSERT_EQ(left.size(), 4u);
  const int ids[] = {PausePopup::kSurrender, PausePopup::kOptions, PausePopup::kPerformance, PausePopup::kLeave};
  const float slots[] = {1.5f, 0.5f, -0.5f, -1.5f};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(popup->findButton(ids[i]), left[i]);
    EXPECT_FLOAT_EQ(left[i]->getPositionY(), slots[i] * step);
    // With its anchor at the right edge, x -7 leaves 7 points between the button and the column's
    // origin. The right column mirrors this with +7.
    EXPECT_FLOAT_EQ(left[i]->getPositionX(), -7);
    EXPECT_FLOAT_EQ(left[i]->getAnchorPoint().x, 1);
    EXPECT_EQ(left[i]->getTouchPriority(), -100);
  }
  // The column is made of two end pieces and three steps, one for each gap between neighbouring
  // buttons.
  EXPECT_FLOAT_EQ(popup->getColumnHeight(), 2 * frameHeight("ingame_menu_button_stone_bgpart_end_04") + 3 * step);
  ASSERT_EQ(popup->getRightButtons().size(), 4u);
  EXPECT_EQ(popup->getRightButtons()[0], popup->findButton(PausePopup::kContinue));
  EXPECT_FLOAT_EQ(popup->getRightButtons()[0]->getPositionX(), 7);
  const float halfFrame = popup->getFrame()->getContentSize().width / 2;
  // Each column stands 2 points inside the edge of the frame.
  EXPECT_FLOAT_EQ(popup->getColumn(PausePopup::kLeft)->getPositionX(), -halfFrame + 2);
  EXPECT_FLOAT_EQ(popup->getColumn(PausePopup::kRight)->getPositionX(), halfFrame - 2);

  // The main menu form has neither surrender nor leave, so two of the four left buttons remain.
  // The world map form has leave, and a battle loses surrender when the last argument is false.
  PausePopup* menu = PausePopup::createForMainMenu(&listener);
  EXPECT_EQ(menu->getLeftButtons().size(), 2u);
  EXPECT_EQ(menu->findButton(PausePopup::kLeave), nullptr);
  EXPECT_NE(PausePopup::createForWorldMap(&listener)->findButton(PausePopup::kLeave), nullptr);
  EXPECT_EQ(PausePopup::createForBattle(battle, &listener, false)->findButton(PausePopup::kSurrender), nullptr);
}

TEST_F(PausePopupTest, TheOptionsPageOpensOnEnterAndPerformanceReplacesItWithItsTitle) {
  PausePopup* popup = open(PausePopup::createForMainMenu(&listener));
  PauseContent* options = popup->getPage();
  ASSERT_NE(dynamic_cast<OptionContent*>(options), nullptr);
  gx::GxNode* optionsTitle = popup->getTitle();
  ASSERT_NE(optionsTitle, nullptr);
  // The old title and the old page are about to be taken out of the popup. These references keep
  // both valid until their parents have been checked.
  optionsTitle->retain();
  options->retain();

  // Options is on and cannot be tapped off; a switch that reports itself off does nothing.
  auto* performance = static_cast<MenuButtonToggleSprite*>(popup->findButton(PausePopup::kPerformance));
  popup->onButtonClicked(performance);
  EXPECT_EQ(popup->getPage(), options);

  press(performance);
  ASSERT_NE(dynamic_cast<PerformanceContent*>(popup->getPage()), nullptr);
  EXPECT_NE(popup->getTitle(), optionsTitle);
  // The switch of the open page stops being clickable, which is what keeps it from being tapped
  // off, and the other one becomes clickable again.
  EXPECT_FALSE(popup->findButton(PausePopup::kPerformance)->isClickable());
  EXPECT_TRUE(popup->findButton(PausePopup::kOptions)->isClickable());
  stepFor(0.3);
  EXPECT_EQ(optionsTitle->getParent(), nullptr) << "the old title faded out and went";
  EXPECT_EQ(options->getParent(), nullptr) << "the old page went";
  optionsTitle->release();
  options->release();
}

// Runs the question twice. Answering no must leave the popup open and working, so that the same
// button asks again and yes can then surrender.
TEST_F(PausePopupTest, SurrenderInTheArenaAsksAndYesEndsTheBattle) {
  answers.arena = true;
  PausePopup* popup = open(PausePopup::createForBattle(battle, &listener, true));
  press(popup->findButton(PausePopup::kSurrender));
  stepFor(0.4);
  auto* question = dynamic_cast<QuestionPopup*>(stack->getTopState());
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(titleOf(question), getLocalizedText("T_GAME_ARENA_SURRENDER"));
  press(question->getButtons()[0]);  // no
  stepFor(0.4);
  EXPECT_EQ(stack->getTopState(), popup) << "no leaves the popup open";
  EXPECT_TRUE(listener.choices.empty());

  press(popup->findButton(PausePopup::kSurrender));
  stepFor(0.4);
  question = dynamic_cast<QuestionPopup*>(stack->getTopState());
  ASSERT_NE(question, nullptr);
  press(question->getButtons()[1]);  // yes
  EXPECT_EQ(listener.choices, std::vector<std::string>{"surrender"});
  EXPECT_NE(stack->getTopState(), popup) << "yes closed the popup";
}

// Only a battle started from a location makes the offer free; the other two cases cost 1000, and
// the one with a null scene must not fail. The price is checked on the popup and again on the item
// inside the offer.
TEST_F(PausePopupTest, SurrenderOutsideTheArenaIsAnOfferThatCostsNothingAfterALocationStart) {
  const struct {
    const char* battle;
    bool withScene;
    bool location;
    int price;
  } cases[] = {{"no scene known", false, false, 1000},
               {"started from the main menu", true, false, 1000},
               {"started from a location", true, true, 0}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.battle);
    answers.location = row.location;
    PausePopup* popup = open(PausePopup::createForBattle(row.withScene ? battle : nullptr, &listener, true));
    EXPECT_EQ(popup->getSurrenderPrice(), row.price);
    press(popup->findButton(PausePopup::kSurrender));
    stepFor(0.4);
    auto* offer = dynamic_cast<CustomShopItemPopup*>(stack->getTopState());
    ASSERT_NE(offer, nullptr);
    auto* item = dynamic_cast<ShopItemCustom*>(offer->getItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getPrice(), row.price);
    // Removes the offer and the pause popup under it, then gives both time to go before the next
    // case.
    stack->popAllStates();
    stepFor(0.5);
  }

  // Taking the free offer starts the battle again.
  PausePopup* popup = open(PausePopup::createForBattle(battle, &listener, true));
  // The location flag is still set from the last case, so this offer has the price 0.
  press(popup->findButton(PausePopup::kSurrender));
  stepFor(0.4);
  auto* offer = static_cast<CustomShopItemPopup*>(stack->getTopState());
  // Calls the buy handler directly. The listener hears "restart" and not "surrender", which is the
  // difference from the arena.
  offer->getItem()->onBuyPressed(nullptr);
  EXPECT_EQ(listener.choices, std::vector<std::string>{"restart"});
}

TEST_F(PausePopupTest, LeavingAsksFirstAndContinueCloses) {
  PausePopup* popup = open(PausePopup::createForWorldMap(&listener));
  press(popup->findButton(PausePopup::kLeave));
  stepFor(0.4);
  auto* question = dynamic_cast<QuestionPopup*>(stack->getTopState());
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(titleOf(question), getLocalizedText("T_CONFIRM_EXIT"));
  press(question->getButtons()[1]);
  EXPECT_EQ(listener.choices, std::vector<std::string>{"quit"});

  popup = open(PausePopup::createForMainMenu(&listener));
  // Continue lets the stack drop the popup, so the test keeps a reference to ask for its parent
  // afterwards.
  popup->retain();
  press(popup->findButton(PausePopup::kContinue));
  // The popup stops being a state at once, but its node stays a child of the stack while it fades:
  // still there after 0.3 s, gone after 0.5 s.
  EXPECT_EQ(stack->getTopState(), nullptr);
  stepFor(0.3);
  EXPECT_EQ(popup->getParent(), stack) << "still fading";
  stepFor(0.2);
  EXPECT_EQ(popup->getParent(), nullptr);
  popup->release();
}

TEST_F(PausePopupTest, TheGameNetworkButtonsSignInWhileSignedOutAndKeepTheOverlayAway) {
  PausePopup* popup = open(PausePopup::createForMainMenu(&listener));
  zqutil::SocialGamingManager* network = zqutil::SocialGamingManager::getInstance();
  // Names the recording module before initialize, so that the presses below reach the list and no
  // real network.
  network->setItemData("module.SocialGamingPlugin", "recording");
  network->initialize();
  const int ids[] = {PausePopup::kAchievements, PausePopup::kLeaderboards};
  for (int id : ids) {
    SCOPED_TRACE(id);
    // Switched off again in each round, so that each button has to suppress the overlay by itself.
    setPauseOverlaySuppressed(false);
    // Time moves on between presses, since a button can turn down activations that follow each
    // other too closely.
    advanceUiClock(1);
    press(popup->findButton(id));
    EXPECT_TRUE(isPauseOverlaySuppressed());
  }
  EXPECT_EQ(networkRequests(), (std::vector<std::string>{"login", "login"})) << "signed out: no screen";
  // Each of the two presses submitted the scores, although the player was signed out.
  EXPECT_EQ(answers.submitted, 2);

  networkRequests().clear();
  // Once these two messages about player p1 have arrived, the same buttons open their screens and
  // no longer ask for a login.
  network->receiveNativeMessage(3, "SocialGamingPlugin", {"p1", "Ann", "GC"}, 0, nullptr);
  network->receiveNativeMessage(0, "SocialGamingPlugin", {"p1"}, 0, nullptr);
  for (int id : ids) {
    advanceUiClock(1);
    press(popup->findButton(id));
  }
  EXPECT_EQ(networkRequests(), (std::vector<std::string>{"achievements", "leaderboard '' 0 4"}));
}

TEST_F(PausePopupTest, ACaptureShowsThePaperInTheFrameWithStoneButtonsOnBothSides) {
  PausePopup* popup = open(PausePopup::createForBattle(battle, &listener, true));
  stepFor(0.6);
  const gxtest::CapturedImage image = captureFrames(1);
  // Turns a point into a pixel. The image has two pixels per point and its first row at the top,
  // while y in the scene points up. The point (100, 50) is therefore column 200 and row height - 1
  // - 100.
  auto at = [&image](const gx::GxPoint& p) {
    return image.at(static_cast<int>(p.x * 2), image.height - 1 - static_cast<int>(p.y * 2));
  };
  // The paper in the lower half of the frame, below the settings.
  const gx::GxPoint centre = UiTest::centreOf(popup->getFrame());
  const unsigned char* paper = at(gx::GxPoint(centre.x, centre.y - popup->getFrame()->getContentSize().height / 4));
  EXPECT_GT(paper[0], 200);
  EXPECT_GT(paper[1], 170);
  // Paper is yellowish: red and green are high and blue stays at least 40 below red, which a white
  // or grey surface would not pass.
  EXPECT_LT(paper[2], paper[0] - 40);
  // The white glyphs of the leave button (a house) and the continue button (a cross) on stone.
  for (int id : {PausePopup::kLeave, PausePopup::kContinue}) {
    SCOPED_TRACE(id);
    const unsigned char* glyph = at(UiTest::centreOf(popup->findButton(id)));
    // Red and blue both above 220 mean a white glyph, which the paper's lower blue sets apart from
    // the page.
    EXPECT_GT(glyph[0], 220);
    EXPECT_GT(glyph[2], 220);
  }
}

}  // namespace
}  // namespace vorrak::test
