#ifndef VORRAK_HUD_MONEYBOX_H
#define VORRAK_HUD_MONEYBOX_H

#include <chrono>
#include <functional>
#include <memory>

#include "core/IGameEventReceiver.h"
#include "input/GxTouchDelegate.h"
#include "nodes/GxNode.h"

namespace gx {
class GxGLProgram;
class GxLabelTTF;
class GxSprite;
}  // namespace gx

namespace solvane {
class BitmapLabel;
}

namespace vorrak {

class InventoryManager;
class MenuButtonSprite;
class PlusButton;
class ShineNode;

/// The player's gold on a bar: it counts up to a new amount with a sound and a shine, offers a
/// plus button that opens the shop and, in its wide style, an earn part whose button plays a
/// rewarded video (only when an ad network is declared). A video is asked for at most once
/// every 300 s while none is ready.
class MoneyBox : public gx::GxNode, public gx::GxTouchDelegate, public IGameEventReceiver {
 public:
  enum Style { kGoldOnly = 0, kWithEarnPart = 1 };
  /// Seconds of a count-up.
  static constexpr float kCountUpSeconds = 6;
  /// Seconds between two requests for a video.
  static constexpr int kAdRequestInterval = 300;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  /// Autoreleased; null when init fails.
  static MoneyBox* create(std::shared_ptr<InventoryManager> inventory, Style style);
  /// The clock of the video throttle; empty restores the system clock.
  static void setClock(Clock clock);
  /// Forgets the time of the last video request (process-wide).
  static void resetAdRequestTime();
  ~MoneyBox() override;

  /// Writes a changed count into the label.
  void update(float dt) override;
  /// Takes touches (priority 1, swallowing) and refreshes the video button.
  void onEnter() override;
  void onExit() override;

  using gx::GxNode::init;
  virtual bool init(Style style);
  /// Counts up (6 s, sine ease-out) to the amount, with the count-up sound while on stage.
  virtual void setGold(int value);
  virtual void shine();
  /// Moves the labels to the middle of what their buttons leave free.
  virtual void layout();
  /// Ready when the module holds a video; else not ready, and a video is asked for.
  virtual void refreshAdButton();
  virtual void setAdReady(bool ready);
  virtual void applyAdButtonState();
  virtual bool isAdReady();
  /// Asks for a video unless the last request lies less than 300 s back.
  virtual void requestAd();
  /// Asks for the shop (242 with reason 14) while the plus button is enabled.
  virtual void onPlusPressed();
  /// Shows the ready video, or refreshes the button when none is.
  virtual void watchAd();
  virtual void registerEvents();
  virtual void unregisterEvents();
  void handleEvent(const Message& message) override;
  virtual void setPlusDisabled(bool disabled);
  virtual void setAdDisabled(bool disabled);
  virtual void setPlusHidden(bool hidden);
  virtual void setAdHidden(bool hidden);
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override;

  solvane::BitmapLabel* getGoldLabel() const { return m_goldLabel; }
  gx::GxSprite* getGoldBar() const { return m_goldBar.get(); }
  gx::GxSprite* getEarnSprite() const { return m_earnSprite.get(); }
  PlusButton* getPlusButton() const { return m_plusButton.get(); }
  MenuButtonSprite* getEarnButton() const { return m_earnButton.get(); }
  gx::GxLabelTTF* getAdLabel() const { return m_adLabel.get(); }
  ShineNode* getShine() const { return m_shine.get(); }
  bool isAdReadyFlag() const { return m_adReady; }
  int getShownGold() const { return m_shownGold; }
  int getTargetGold() const { return m_targetGold; }
  int getDisplayedGold() const { return m_displayedGold; }

 private:
  MoneyBox() = default;
  /// The gold with the localised thousands separator.
  static std::string formatGold(int value);
  /// Whether a point of the box's space lies on the node's rectangle in the box.
  bool isOn(gx::GxNode* node, const gx::GxPoint& point) const;

  std::shared_ptr<InventoryManager> m_inventory;
  std::shared_ptr<gx::GxGLProgram> m_greyShader;
  solvane::BitmapLabel* m_goldLabel = nullptr;  ///< a child of the gold bar; null without the number font
  std::shared_ptr<gx::GxSprite> m_goldBar;
  std::shared_ptr<gx::GxSprite> m_earnSprite;
  std::shared_ptr<PlusButton> m_plusButton;
  std::shared_ptr<MenuButtonSprite> m_earnButton;
  std::shared_ptr<gx::GxLabelTTF> m_adLabel;
  std::shared_ptr<ShineNode> m_shine;
  gx::GxNode* m_touchedNode = nullptr;
  bool m_plusEnabled = true;
  bool m_adEnabled = true;
  bool m_adReady = false;
  int m_shownGold = 0;
  int m_targetGold = 0;
  int m_displayedGold = 0;
};

}  // namespace vorrak

#endif
