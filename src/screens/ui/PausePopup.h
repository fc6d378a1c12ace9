#ifndef VORRAK_UI_PAUSEPOPUP_H
#define VORRAK_UI_PAUSEPOPUP_H

#include <map>
#include <utility>
#include <vector>

#include "core/IGameEventReceiver.h"
#include "ui/MenuButtonToggleSprite.h"
#include "ui/UiState.h"

namespace gx {
class GxNodeRGBA;
class GxScene;
}  // namespace gx
namespace solvane {
class StretchBox;
}

namespace vorrak {

class MenuButton;
class PauseContent;
class PauseMenuListener;

/// The in-game menu: a stone frame with a column of round buttons on either side and a page
/// area (options or performance) with its title. What surrendering and leaving mean is the
/// opening screen's, through its listener. It does not stop the game itself.
class PausePopup : public util::UiState, public IGameEventReceiver {
 public:
  /// Button ids.
  enum ButtonId {
    kSurrender = 1,
    kOptions = 2,
    kLeave = 3,
    kAchievements = 4,
    kLeaderboards = 5,
    kContinue = 7,
    kPerformance = 10,
    kInfo = 11,
  };
  enum Side { kLeft = 0, kRight = 1 };

  /// Options and performance on the left; continue, info, achievements and leaderboards on the
  /// right. Autoreleased; null when init fails.
  static PausePopup* createForMainMenu(PauseMenuListener* listener);
  /// As the main menu's, with leave on the left.
  static PausePopup* createForWorldMap(PauseMenuListener* listener);
  /// As the world map's, with surrender first when asked for. `battle` is not retained.
  static PausePopup* createForBattle(gx::GxScene* battle, PauseMenuListener* listener, bool withSurrender);
  ~PausePopup() override;

  bool init() override;
  /// Opens the options page and fits the frame to the columns.
  void onEnter() override;
  void onExit() override;
  /// Closes the pages; the popup leaves 0.4 s after its fade-out starts.
  void close() override;
  void fadeIn() override;
  void fadeOut() override;
  void onUiStateHide() override;
  void onUiStateUnhide() override;
  void handleEvent(const Message& message) override {}

  /// Every button's callback; a page switch tapped off does nothing.
  virtual void onButtonClicked(MenuButton* sender);
  /// The point of slot `index` (0 at the bottom) of a column of `count` buttons.
  virtual gx::GxPoint getButtonPosition(int index, int count);
  /// The frame's height becomes the share of the popup's height (at least the columns'); its
  /// width never changes.
  virtual void resizeFrame(const gx::GxSize& relativeSize, bool immediate);
  /// Replaces the shown page, with a title line that fades in as the old one fades out.
  virtual void pushPage(PauseContent* page, const gx::GxSize& relativeSize);
  virtual void popPage();
  virtual void closePopup();
  virtual void closeAndRestart();
  virtual void closeAndSurrender();
  virtual void closeAndQuit();

  /// The gold the surrender offer outside the arena costs: 1000, and nothing for a battle
  /// started from a location.
  int getSurrenderPrice() const;

  gx::GxScene* getScene() const { return m_scene; }
  const std::vector<MenuButton*>& getLeftButtons() const { return m_leftButtons; }
  const std::vector<MenuButton*>& getRightButtons() const { return m_rightButtons; }
  /// The button of an id; null when the popup has none.
  MenuButton* findButton(int id) const;
  PauseContent* getPage() const { return m_pages.empty() ? nullptr : m_pages.back().first; }
  gx::GxNode* getTitle() const { return m_title; }
  gx::GxNodeRGBA* getContent() const { return m_content; }
  gx::GxNodeRGBA* getColumn(Side side) const { return side == kLeft ? m_leftColumn : m_rightColumn; }
  solvane::StretchBox* getFrame() const { return m_frame; }
  float getColumnHeight() const { return m_columnHeight; }

 protected:
  PausePopup(gx::GxScene* battle, PauseMenuListener* listener) : m_scene(battle), m_listener(listener) {}
  static PausePopup* create(gx::GxScene* battle, PauseMenuListener* listener, const std::vector<int>& left);
  void addButton(Side side, int id);
  void layoutColumn(Side side);

 private:
  void onSurrender();
  void showTitle(const std::string& text);
  /// Content fade and button visibility, without leaving.
  void fadeAway();
  void setPagesTouch(bool on);

  solvane::StretchBox* m_frame = nullptr;   ///< retained
  gx::GxNodeRGBA* m_content = nullptr;      ///< retained
  gx::GxNodeRGBA* m_leftColumn = nullptr;   ///< retained
  gx::GxNodeRGBA* m_rightColumn = nullptr;  ///< retained
  std::vector<MenuButton*> m_leftButtons;   ///< each retained
  std::vector<MenuButton*> m_rightButtons;  ///< each retained
  std::map<MenuButton*, int> m_buttonIds;
  std::vector<std::pair<PauseContent*, gx::GxSize>> m_pages;  ///< pages retained
  gx::GxScene* m_scene;
  PauseMenuListener* m_listener;
  MenuButtonToggleSprite::Group m_toggleGroup;
  gx::GxNode* m_title = nullptr;  ///< a child of the content, or null
  float m_columnHeight = 0;
  bool m_leaving = false;
};

}  // namespace vorrak

#endif
