/*
 * Presses the buttons of a battle's pause menu and checks which screens the local game network
 * shows and what it reports, for a player signed in and for one signed out. Service settings are
 * global, so the fixture copies them before a test changes them and puts them back afterwards. A
 * test sets what it needs, launches the battle, waits for the first playable turn and then opens
 * the pause menu. Screens react over the following frames, so frames are run between a press and
 * the check of its effect.
 */
#include <gtest/gtest.h>

#include <string>

#include "BattleAppTest.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/moregames/platform/MoreGamesSettings.h"
#include "framework/services/social/SocialGamingManager.h"
#include "framework/services/social/platform/GameNetworkScreens.h"
#include "framework/services/social/platform/LocalGameNetwork.h"
#include "menus/GxMenuItem.h"
#include "ui/EndTurnButton.h"
#include "ui/MenuButton.h"
#include "ui/PausePopup.h"

namespace {

using zqplatform::GameNetworkScreen;

// Counts the network's answers for the tests to compare. It hears nothing until the battle's start
// has registered it.
class NetworkAnswers : public zqutil::SocialGamingDelegate {
 public:
  void onLoginFailed(const std::string& moduleId) override { ++loginsFailed; }
  void onSocialGamingUIClosed(const std::string& moduleId) override { ++screensClosed; }
  int loginsFailed = 0;
  int screensClosed = 0;
};

// A command-line battle's pause menu and the local game network behind its buttons.
class GameNetworkTest : public vorrak::apptest::BattleAppTest {
 protected:
  void SetUp() override {
    BattleAppTest::SetUp();
    // Copied before the test body can change the settings, as the signed-out test does.
    settings = zqplatform::serviceSettings();
    moreGames = zqplatform::moreGamesSettings();
    // Nothing leaves the machine: the more-games server is a closed port on the loopback.
    zqplatform::moreGamesSettings().serverUrl = "http://127.0.0.1:9/";
    zqplatform::LocalGameNetwork::reset();
  }
  // Screens go from the top down. The loop runs no frames, so it relies on each dismissal taking
  // its screen off the top at once. The settings return only after the run has ended, so the game
  // doesn't see them change while it plays.
  void TearDown() override {
    while (GameNetworkScreen* screen = GameNetworkScreen::topScreen()) screen->dismiss();
    endRun();
    zqplatform::LocalGameNetwork::reset();
    zqplatform::moreGamesSettings() = moreGames;
    zqplatform::serviceSettings() = settings;
    BattleAppTest::TearDown();
  }
  // The battle at the person's first turn, with the answers of the network heard.
  void startBattle() {
    launch("ford_of_ash");
    // A fatal failure in a helper leaves only that helper, so it has to be asked for here, and
    // again by each test after this call.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pumpToFirstTurn(1200)) << "the person's first turn never became playable";
    // Registered after the wait, so only later answers count: the one failed login of the
    // signed-out test comes from the cancel button pressed afterwards.
    zqutil::SocialGamingManager::getInstance()->addDelegate(&answers);
  }
  // The pause menu, opened by the HUD's pause button.
  vorrak::PausePopup* openPauseMenu() {
    hud()->getPauseButton()->getButton()->activate();
    vorrak::PausePopup* popup = nullptr;
    // The condition also stores the popup. If the frames run out first the pointer stays null, and
    // the caller's assertion reports it.
    pumpUntil([&] { return (popup = dynamic_cast<vorrak::PausePopup*>(hud()->getTopState())) != nullptr; }, 60);
    frames(30);
    return popup;
  }
  // The top screen as the wanted kind, a few frames after a press. Null means either no screen or
  // one of another kind, so a check against null covers both.
  template <typename Screen>
  Screen* shownScreen() {
    frames(3);
    return dynamic_cast<Screen*>(GameNetworkScreen::topScreen());
  }

  zqplatform::ServiceSettings settings;
  zqplatform::MoreGamesSettings moreGames;
  NetworkAnswers answers;
};

TEST_F(GameNetworkTest, ThePauseMenusAchievementsButtonOpensTheNetworksScreen) {
  startBattle();
  ASSERT_FALSE(HasFatalFailure());
  zqutil::SocialGamingManager* network = zqutil::SocialGamingManager::getInstance();
  EXPECT_EQ(network->getBackendName("SocialGamingPlugin"), "gamecenter");
  ASSERT_NE(network->getLocalPlayer(), nullptr) << "signed in from the start";

  vorrak::PausePopup* popup = openPauseMenu();
  ASSERT_NE(popup, nullptr);
  popup->findButton(vorrak::PausePopup::kAchievements)->activate();
  auto* screen = shownScreen<zqplatform::AchievementsScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isRunning());
  screen->getFinishButton()->activate();
  frames(3);
  EXPECT_EQ(GameNetworkScreen::topScreen(), nullptr);
  // Exactly one report is expected, so a screen that announced its closing twice would fail here.
  EXPECT_EQ(answers.screensClosed, 1);
  EXPECT_EQ(hud()->getTopState(), popup) << "back in the pause menu";
}

TEST_F(GameNetworkTest, SignedOutTheAchievementsButtonAsksThePlayerToSignIn) {
  // Has to be set before the launch, because the login made during the start already depends on
  // it.
  zqplatform::serviceSettings().gameNetworkSignedOut = true;
  startBattle();
  ASSERT_FALSE(HasFatalFailure());
  zqutil::SocialGamingManager* network = zqutil::SocialGamingManager::getInstance();
  auto* prompt = shownScreen<zqplatform::SignInPrompt>();
  ASSERT_NE(prompt, nullptr) << "the start's login asks";
  prompt->getCancelButton()->activate();
  frames(3);
  EXPECT_EQ(answers.loginsFailed, 1);
  EXPECT_EQ(network->getLocalPlayer(), nullptr);

  vorrak::PausePopup* popup = openPauseMenu();
  ASSERT_NE(popup, nullptr);
  popup->findButton(vorrak::PausePopup::kAchievements)->activate();
  // Fetched anew, since the first prompt was closed by its cancel button and its pointer must not
  // be used again.
  prompt = shownScreen<zqplatform::SignInPrompt>();
  ASSERT_NE(prompt, nullptr) << "the button logs in instead of showing the screen";
  prompt->getSignInButton()->activate();
  frames(3);
  ASSERT_NE(network->getLocalPlayer(), nullptr);
  // Signing in only closes the prompt; the achievements don't open by themselves and need the
  // second press below.
  EXPECT_EQ(GameNetworkScreen::topScreen(), nullptr);
  // The pause menu's buttons wait a moment between two presses.
  frames(60);
  popup->findButton(vorrak::PausePopup::kAchievements)->activate();
  EXPECT_NE(shownScreen<zqplatform::AchievementsScreen>(), nullptr);
}

}  // namespace
