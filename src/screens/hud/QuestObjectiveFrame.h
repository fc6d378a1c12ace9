#ifndef VORRAK_HUD_QUESTOBJECTIVEFRAME_H
#define VORRAK_HUD_QUESTOBJECTIVEFRAME_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "layers/GxLayer.h"
#include "quests/QuestListener.h"

namespace gx {
class GxNode;
class GxSprite;
}  // namespace gx

namespace vorrak {

class GridLayout;
class MenuButton;
class QuestHandler;

/// The panel at the right edge of the screen that lists the titles of the running quests, with
/// the progress of counted ones. It slides between out of sight, collapsed (only its tab shows)
/// and open; it opens for a few seconds when there is something new to read, bounces when its
/// content changes while open and glows while collapsed when a count changed.
class QuestObjectiveFrame : public gx::GxLayer, public QuestListener {
 public:
  enum PanelState : int { kOutOfSight = 0, kCollapsed = 1, kOpen = 2, kBouncing = 3 };
  /// How long the panel stays open by itself when there is something new.
  static constexpr float kOpenSeconds = 4.0f;
  static constexpr float kSlideSeconds = 0.5f;

  /// Autoreleased panel of the handler's quests (not retained; null lists none); null when
  /// init fails.
  static QuestObjectiveFrame* create(QuestHandler* questHandler);

  using gx::GxLayer::init;
  /// Tab, glow, arrows and content; out of sight at once; touches at priority −90.
  bool init() override;
  /// Listens to the handler only while entered (the handler may go first); collapsed at once
  /// when there is something to show.
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  /// Slides to the state's place over 0.5 s (rebuilding first when opening with something new)
  /// and stops the glow; nothing when the state is the current one.
  void setState(int state);
  int getState() const { return m_state; }
  /// Opens the panel; it collapses by itself after the seconds (0: stays open).
  void openFor(float seconds);
  /// Kept out of sight by its owner, or back in its state's place; slides over the seconds, at
  /// once for 0 or less.
  void hide(float seconds);
  void show(float seconds);
  bool isHidden() const { return m_hidden; }
  /// The line shown while no quest is listed (the arena's wave text).
  void setCustomText(const std::string& text);
  const std::string& getCustomText() const { return m_customText; }

  void questStarted(QuestTracker* quest) override;
  void questStateChanged(QuestTracker* quest, int state) override;
  void questFinished(QuestTracker* quest) override;

  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;

  float getTimer() const { return m_timer; }
  bool isAnimating() const { return m_animating; }
  bool isGlowing() const { return m_glowing; }
  bool showsText() const { return m_showsText; }
  gx::GxSprite* getBackground() const { return m_background; }
  gx::GxSprite* getGlow() const { return m_glow; }
  MenuButton* getOpenButton() const { return m_openButton; }
  MenuButton* getCloseButton() const { return m_closeButton; }
  GridLayout* getGrid() const { return m_grid; }
  gx::GxNode* getBox() const { return m_box; }

 private:
  explicit QuestObjectiveFrame(QuestHandler* questHandler) : m_questHandler(questHandler) {}

  bool hasSomethingToShow() const;
  void rebuildContent();
  void slide(float duration);
  void onSlideEnd();
  gx::GxPoint placeForState() const;
  void updateButtons();
  void startGlow();
  void stopGlow();
  void onOpenArrow();
  void onCloseArrow();
  bool isInBox(gx::GxTouch* touch) const;
  static bool isListed(const QuestTracker& tracker);

  QuestHandler* m_questHandler;
  int m_state = kOutOfSight;
  float m_timer = 0;
  bool m_animating = false;
  bool m_needsShow = false;
  bool m_countsChanged = false;
  bool m_showsText = false;
  bool m_hidden = false;
  bool m_glowing = false;
  std::string m_customText;
  std::vector<std::pair<int32_t, int32_t>> m_lastProgress;
  gx::GxSprite* m_background = nullptr;
  gx::GxSprite* m_glow = nullptr;
  MenuButton* m_openButton = nullptr;
  MenuButton* m_closeButton = nullptr;
  GridLayout* m_grid = nullptr;  ///< a child
  gx::GxNode* m_box = nullptr;   ///< a child; made anew with the content
};

}  // namespace vorrak

#endif
