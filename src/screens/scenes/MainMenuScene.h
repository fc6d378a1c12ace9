#ifndef VORRAK_SCENES_MAINMENUSCENE_H
#define VORRAK_SCENES_MAINMENUSCENE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/IGameEventReceiver.h"
#include "framework/services/social/SocialGamingDelegate.h"
#include "ui/PauseMenuListener.h"
#include "ui/UiStack.h"

namespace gx {
class GxAction;
class GxScene;
class GxSprite;
}  // namespace gx
namespace solvane {
class BitmapLabel;
}
namespace spine {
class GxSpineSkeletonData;
class GxSpineSkeletonNode;
}  // namespace spine

namespace vorrak {

class MenuButton;

/// The title screen and hub: an animated background with the living logo, the big play and
/// arena buttons and two rows of small buttons along the bottom. Play resumes the campaign
/// battle, else enters the world map, else starts the tutorial; arena opens the arena. Popups
/// opened here sit on the menu's own stack and hold the menu's input while they dim it.
class MainMenuScene : public util::UiStack,
                      public PauseMenuListener,
                      public zqutil::SocialGamingDelegate,
                      public IGameEventReceiver {
 public:
  /// Where the menu was entered from.
  static constexpr const char* kOriginSplash = "Splash";
  static constexpr const char* kOriginGame = "Game";
  static constexpr const char* kOriginRestoreSaveGame = "RestoreSaveGame";
  /// The badge of the newsletter button with the count of unseen news; shared with the news
  /// answer, which may come after the menu is gone.
  struct NewsPageMenuItem {
    ~NewsPageMenuItem();
    gx::GxSprite* badge = nullptr;                ///< retained
    solvane::BitmapLabel* countLabel = nullptr;  ///< retained; null until the first answer
  };

  /// The level a new profile starts with.
  static constexpr const char* kTutorialLevelId = "9b73a75e-01a9-4d72-9966-638cdff7252c";
  /// The tutorial's fixed difficulty: its units' level and the scale of its rewards.
  static constexpr int32_t kTutorialDifficulty = 30;

  /// Autoreleased; null when init fails.
  static MainMenuScene* create();
  /// A new scene holding a new menu with no origin; null when the menu cannot be made.
  static gx::GxScene* scene();
  /// A new scene holding the menu; null for a null menu.
  static gx::GxScene* sceneWithLayer(MainMenuScene* menu);
  /// The world-map mode for the last level-end result: 0 → 3, 1 or 2 → 2, anything else → 0.
  static int worldMapModeFor(int lastResult);
  ~MainMenuScene() override;

  bool init() override;
  void onEnter() override;
  /// Then the menu music takes over (237).
  void onEnterTransitionFinish() override;
  /// Tells the music the menu leaves (238).
  void onExitTransitionStart() override;
  void onExit() override;

  /// The big buttons: claimed only while input is on and the menu is ready, on a visible big
  /// button's bounding boxes.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Sliding off the pressed button lets it go.
  void gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override;

  /// A dimming popup holds the menu's input (one count of the global input block) until the
  /// last one closes.
  void onUiStackChanged() override;
  /// Ends the program.
  void onBackKeyWithoutState() override;

  void onQuitToMainMenu() override {}
  void onRestartLevel() override {}
  void onSurrender() override {}

  void onLogin(const std::string& moduleId, zqutil::SocialGamingPlayer* player) override;
  void onLoginFailed(const std::string& moduleId) override;
  void onLogout(const std::string& moduleId) override;
  /// Login or its failure: the buttons follow, and the pause overlay returns a moment later.
  void onLoginAnswered();
  void handleEvent(const Message& message) override;

  void setOrigin(std::string origin) { m_origin = std::move(origin); }
  const std::string& getOrigin() const { return m_origin; }

  /// The small buttons of both rows, then their layout.
  void initMenuButtons();
  /// Lays both rows out along the bottom edge for the window's shape.
  void layoutButtons();
  /// As layoutButtons for a window of that size in points.
  void layoutButtons(const gx::GxSize& window);
  /// The leaderboards and achievements buttons show while a social-gaming module is there.
  void updateSocialButtons();
  void onPlayPressed();
  void onArenaPressed();
  /// Resumes the campaign battle, else enters the world map, else starts the tutorial.
  void startGame();
  void enterWorldMap();
  /// False, with a log line and the menu usable again, when the tutorial cannot be started.
  bool startTutorial();
  /// The start-up popups, 1.5 s after entering on an empty stack; once per menu.
  void scheduleStartupPopups();
  void cancelStartupPopups();
  void showStartupPopups();
  /// Queues the disclaimer when it is due.
  void showAnalyticsDisclaimerIfDue();
  void showAnalyticsDisclaimer();
  void onAnalyticsAccepted();
  void onAnalyticsDeclined();
  /// The list of changes in this version, queued.
  void showChangelog();
  void showFirstUseCloudSavePopup();
  /// Hides the badge and opens the news page.
  void openNewsPage();

  /// Whether a menu started the social-gaming service in this process (tests clear it).
  static bool isSocialGamingStarted();
  static void setSocialGamingStarted(bool started);

  const std::vector<MenuButton*>& getLeftButtons() const { return m_leftButtons; }
  const std::vector<MenuButton*>& getRightButtons() const { return m_rightButtons; }
  spine::GxSpineSkeletonNode* getMenuSceneNode() const { return m_menuSceneNode; }
  spine::GxSpineSkeletonNode* getPlayButton() const { return m_playButton; }
  spine::GxSpineSkeletonNode* getArenaButton() const { return m_arenaButton; }
  spine::GxSpineSkeletonNode* getLogo() const { return m_logo; }
  gx::GxSprite* getArenaNewBadge() const { return m_arenaNewBadge; }
  spine::GxSpineSkeletonNode* getPressedButton() const { return m_pressedButton; }
  MenuButton* getAchievementsButton() const { return m_achievementsButton; }
  MenuButton* getLeaderboardsButton() const { return m_leaderboardsButton; }
  bool isInputEnabled() const { return m_inputEnabled; }
  bool isMenuReady() const { return m_menuReady; }
  void setMenuReady(bool ready) { m_menuReady = ready; }
  bool isInputBlockHeld() const { return m_inputBlockHeld; }
  bool isStartupStarted() const { return m_startupStarted; }
  gx::GxAction* getStartupAction() const { return m_startupAction; }
  const std::shared_ptr<NewsPageMenuItem>& getNewsItem() const { return m_newsItem; }

 private:
  MainMenuScene() = default;
  spine::GxSpineSkeletonNode* createBigButton(spine::GxSpineSkeletonData* data, gx::GxSprite** badge);
  /// The visible big button whose bounding boxes hold the point (GL coordinates), or null.
  spine::GxSpineSkeletonNode* bigButtonAt(const gx::GxPoint& point);
  /// The pressed look, the click and the background's "continue", then `then`.
  void playContinue(spine::GxSpineSkeletonNode* button, void (MainMenuScene::*then)());
  void startArena();
  /// After a way out that could not be taken: the buttons idle, the background pauses and input
  /// is back.
  void reopenMenu();
  /// The news count on the badge; nothing below a total of 1.
  static void showNewsCount(const std::shared_ptr<NewsPageMenuItem>& item, int news, int updates);
  /// The newsletter button's badge, then the question for the news count.
  void initNewsBadge(MenuButton* newsletter);
  void openLink(const char* feature, const char* fallback);
  void onFacebook(MenuButton* button);
  void onYoutube(MenuButton* button);
  void onInstagram(MenuButton* button);
  void onNewsletter(MenuButton* button);
  void onLeaderboards(MenuButton* button);
  void onAchievements(MenuButton* button);
  void onReplay(MenuButton* button);
  void onOptions(MenuButton* button);
  void onPurchase(MenuButton* button);

  std::vector<MenuButton*> m_leftButtons;   ///< retained; from the left edge
  std::vector<MenuButton*> m_rightButtons;  ///< retained; from the right edge
  spine::GxSpineSkeletonData* m_menuSceneData = nullptr;    ///< retained
  spine::GxSpineSkeletonData* m_logoData = nullptr;         ///< retained
  spine::GxSpineSkeletonData* m_playButtonData = nullptr;   ///< retained
  spine::GxSpineSkeletonData* m_arenaButtonData = nullptr;  ///< retained
  spine::GxSpineSkeletonNode* m_menuSceneNode = nullptr;    ///< retained
  spine::GxSpineSkeletonNode* m_playButton = nullptr;       ///< retained
  spine::GxSpineSkeletonNode* m_arenaButton = nullptr;      ///< retained
  spine::GxSpineSkeletonNode* m_logo = nullptr;             ///< retained
  gx::GxSprite* m_arenaNewBadge = nullptr;                  ///< retained
  gx::GxSprite* m_playNewBadge = nullptr;                   ///< retained
  spine::GxSpineSkeletonNode* m_pressedButton = nullptr;    ///< the big button under the finger
  bool m_inputEnabled = true;
  gx::GxAction* m_startupAction = nullptr;  ///< retained; the pending start of the start-up popups
  bool m_startupStarted = false;
  bool m_menuReady = false;  ///< the start-up popups were issued; the big buttons listen
  MenuButton* m_achievementsButton = nullptr;   ///< also in m_rightButtons
  MenuButton* m_leaderboardsButton = nullptr;   ///< also in m_rightButtons
  bool m_inputBlockHeld = false;
  std::string m_origin;
  std::shared_ptr<NewsPageMenuItem> m_newsItem;
};

}  // namespace vorrak

#endif
