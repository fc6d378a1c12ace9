#ifndef ZQPLATFORM_GAMENETWORKSCREENS_H
#define ZQPLATFORM_GAMENETWORKSCREENS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layers/GxLayerColor.h"

namespace gx {
class GxMenuItem;
}

namespace zqplatform {

/// A screen of the local game network over the whole window, above everything the director
/// draws: a title bar with a button that finishes it, and a list below that a drag scrolls.
/// It takes every touch and the back key while shown. Frames are fixed once, from the window at
/// creation.
class GameNetworkScreen : public gx::GxLayerColor {
 public:
  /// The screen shown last that is still shown, or null.
  static GameNetworkScreen* topScreen();
  /// Whether the screen is shown now; any pointer may be asked.
  static bool isShownScreen(const GameNetworkScreen* screen);

  ~GameNetworkScreen() override;

  /// Called once, when the button (or finish()) ends the screen; it decides when to dismiss.
  void setFinishHandler(std::function<void()> handler) { m_finishHandler = std::move(handler); }
  void finish();
  /// On the director's notification node, or as that node while there is none.
  void show();
  /// Takes the screen away again (nothing once the director ended).
  void dismiss();
  bool isShown() const { return m_shown; }

  const std::string& getTitle() const { return m_title; }
  gx::GxMenuItem* getFinishButton() const { return m_finishButton; }
  /// The node holding the rows; its height is the rows' height.
  gx::GxNode* getList() const { return m_list; }

  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override {}
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override {}
  /// As the finish button; the key goes no further, not even when the screen had finished.
  void keyBackClicked() override;

 protected:
  /// The window-sized screen with its title bar and finish button; false without a director.
  bool initWithTitle(const std::string& title, const std::string& finishText);
  /// Adds a row of the given height below the rows so far.
  void appendRow(gx::GxNode* row, float height);
  /// The width rows may use.
  float rowWidth() const;
  /// Keeps the list between its top and bottom positions.
  void scrollBy(float deltaY);

 private:
  void onFinish(gx::GxObject* sender);

  std::string m_title;
  std::function<void()> m_finishHandler;
  gx::GxMenuItem* m_finishButton = nullptr;  ///< a child of the title bar's menu
  gx::GxNode* m_list = nullptr;              ///< a child
  float m_listHeight = 0;
  float m_listTop = 0;
  bool m_shown = false;
  bool m_ownsNotificationNode = false;
  bool m_finished = false;
};

/// One row of a leaderboard screen.
struct LeaderboardRow {
  int rank = 0;
  std::string name;
  int64_t score = 0;
};

/// One leaderboard of a leaderboard screen; no rows: "no scores yet".
struct LeaderboardSection {
  std::string title;
  std::vector<LeaderboardRow> rows;
};

/// The leaderboards: per section its title, then rank, name and score per row.
class LeaderboardScreen : public GameNetworkScreen {
 public:
  /// Autoreleased; null without a director.
  static LeaderboardScreen* create(const std::vector<LeaderboardSection>& sections);
  const std::vector<LeaderboardSection>& getSections() const { return m_sections; }

 private:
  bool initWithSections(const std::vector<LeaderboardSection>& sections);
  std::vector<LeaderboardSection> m_sections;
};

/// One row of the achievements screen.
struct AchievementRow {
  std::string title;
  std::string description;
  /// Whole percent shown.
  int percent = 0;
  bool done = false;
};

/// The achievements: title, description, percent and, once done, a medal.
class AchievementsScreen : public GameNetworkScreen {
 public:
  /// Autoreleased; null without a director.
  static AchievementsScreen* create(const std::vector<AchievementRow>& rows);
  const std::vector<AchievementRow>& getRows() const { return m_rows; }
  /// The done marks shown, one per done row.
  int getMedalCount() const { return m_medalCount; }

  /// The picture of the done mark, a resource.
  static constexpr const char* kMedalPicture = "gamenetwork/medal.png";

 private:
  bool initWithRows(const std::vector<AchievementRow>& rows);
  std::vector<AchievementRow> m_rows;
  int m_medalCount = 0;
};

/// Asks the player to sign in to the game network: Sign in, or Cancel (the title bar's button).
class SignInPrompt : public GameNetworkScreen {
 public:
  /// Autoreleased; null without a director. `onAnswer` hears true for Sign in, false for Cancel.
  static SignInPrompt* create(const std::string& alias, std::function<void(bool signIn)> onAnswer);
  gx::GxMenuItem* getSignInButton() const { return m_signInButton; }
  gx::GxMenuItem* getCancelButton() const { return getFinishButton(); }

 private:
  bool initWithAlias(const std::string& alias);
  void onSignIn(gx::GxObject* sender);

  std::function<void(bool)> m_onAnswer;
  gx::GxMenuItem* m_signInButton = nullptr;  ///< a child of its menu
  bool m_answered = false;
};

/// The game's text for `key`, or `fallback` while the game has none.
std::string gameNetworkText(const std::string& key, const std::string& fallback);

}  // namespace zqplatform

#endif
