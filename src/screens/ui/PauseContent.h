#ifndef VORRAK_UI_PAUSECONTENT_H
#define VORRAK_UI_PAUSECONTENT_H

#include <string>

#include "hud/VolumeSlider.h"
#include "nodes/GxNodeRGBA.h"

namespace vorrak {

class BasicSettingsNode;
class MenuButton;
class MenuButtonSpriteWithLabelAndToggleIcon;
class PausePopup;

/// A page of the pause popup. Everything it shows hangs below `inner`, so fading that fades
/// the page.
class PauseContent : public gx::GxNodeRGBA {
 public:
  using gx::GxNodeRGBA::init;
  virtual bool init(const gx::GxSize& size, PausePopup* popup);
  /// Cascading for the whole tree; the page fades in over 0.2 s.
  virtual void enable();
  /// Fades out over 0.2 s and leaves its parent 0.3 s later.
  virtual void remove();
  /// Every button of the page clickable, or not.
  virtual void enableTouch();
  virtual void disableTouch();
  /// The localised title line.
  virtual std::string getTitle() = 0;

  gx::GxNodeRGBA* getInner() const { return m_inner; }
  PausePopup* getPopup() const { return m_popup; }

 protected:
  void setButtonsClickable(bool clickable);

  gx::GxNodeRGBA* m_inner = nullptr;  ///< a child
  PausePopup* m_popup = nullptr;      ///< not retained
};

/// The options page: volumes and the notification switch.
class OptionContent : public PauseContent {
 public:
  /// Autoreleased; null when init fails.
  static OptionContent* create(const gx::GxSize& size, PausePopup* popup);
  bool init(const gx::GxSize& size, PausePopup* popup) override;
  void enable() override;
  void remove() override;
  /// The panel shows while the page takes touches and vanishes while the popup is covered.
  void enableTouch() override;
  void disableTouch() override;
  std::string getTitle() override;

  BasicSettingsNode* getSettings() const { return m_settings; }

 private:
  BasicSettingsNode* m_settings = nullptr;  ///< a child of inner
};

/// The performance page: the level of detail (fixed during a battle) and the switches for
/// effects, unit sounds and faster movement. The profile is saved when the page goes.
class PerformanceContent : public PauseContent, public VolumeSliderDelegate {
 public:
  /// Autoreleased; null when init fails.
  static PerformanceContent* create(const gx::GxSize& size, PausePopup* popup);
  bool init(const gx::GxSize& size, PausePopup* popup) override;
  /// The details level follows the slider: 0, 1 or 2.
  void onVolumeChanged(VolumeSlider* slider) override;
  void onVolumeChangeEnded(VolumeSlider* slider) override {}
  /// The switch's profile option flips and the switch shows it.
  virtual void onToggleClicked(MenuButton* sender);
  void enableTouch() override;
  void disableTouch() override;
  void remove() override;
  std::string getTitle() override;

  StepSlider* getDetailsSlider() const { return m_detailsSlider; }
  MenuButtonSpriteWithLabelAndToggleIcon* getEffectsToggle() const { return m_effectsToggle; }
  MenuButtonSpriteWithLabelAndToggleIcon* getSoundToggle() const { return m_soundToggle; }
  MenuButtonSpriteWithLabelAndToggleIcon* getFasterMovementToggle() const { return m_fasterMovementToggle; }

 private:
  bool inBattle() const;
  void setTouch(bool clickable);

  StepSlider* m_detailsSlider = nullptr;                                     ///< in the page's tree
  MenuButtonSpriteWithLabelAndToggleIcon* m_effectsToggle = nullptr;         ///< in the page's tree
  MenuButtonSpriteWithLabelAndToggleIcon* m_soundToggle = nullptr;           ///< in the page's tree
  MenuButtonSpriteWithLabelAndToggleIcon* m_fasterMovementToggle = nullptr;  ///< in the page's tree
};

}  // namespace vorrak

#endif
