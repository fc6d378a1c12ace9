#ifndef VORRAK_HUD_VOLUMESLIDER_H
#define VORRAK_HUD_VOLUMESLIDER_H

#include <string>

#include "ui/KnobControl.h"

namespace vorrak {

class GxProgressSprite;
class VolumeSlider;

/// Hears a settings slider.
class VolumeSliderDelegate {
 public:
  virtual ~VolumeSliderDelegate() = default;
  /// The value changed (while dragging or moved by the controller).
  virtual void onVolumeChanged(VolumeSlider* slider) = 0;
  /// The finger lifted, or the touch was cancelled.
  virtual void onVolumeChangeEnded(VolumeSlider* slider) = 0;
};

/// The horizontal slider of the settings pages: a track with a red fill and a frame, and a knob
/// showing an icon. A finger drags it; a game controller moves it while it has the focus (the
/// button's selected flag, set from outside). Its value runs from 0 at the left to 1.
class VolumeSlider : public KnobControl {
 public:
  /// Only this track shows the fill and the frame.
  static constexpr const char* kFilledTrack = "ingame_menu_scrollbar_bg";

  /// Null when the node cannot be made; a missing frame leaves its part empty.
  static VolumeSlider* create(const std::string& iconName, const std::string& trackName, float value);

  void setValue(float value);
  float getValue() const { return m_value; }
  /// Not retained; may be null.
  void setDelegate(VolumeSliderDelegate* delegate) { m_delegate = delegate; }
  /// Null when its frame is missing.
  GxProgressSprite* getFill() const { return m_fill; }
  const std::string& getIconName() const { return m_iconName; }

  /// A touch on a visible, clickable slider is its alone and moves the knob there.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Moves the knob while the touch stays within the slider's width.
  void gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Puts the knob's centre at x (in the track), clamped to the insets; the fill follows.
  virtual void setKnobPosition(float x);

 protected:
  VolumeSlider() : KnobControl(false) {}
  bool initWithNames(const std::string& iconName, const std::string& trackName, float value);
  /// The knob's travel: the track width less both insets.
  float range() const;
  /// The fraction of the travel at x, before clamping.
  float fractionAt(float x) const;
  /// Stores the clamped fraction, places the knob and sets the fill.
  void applyFraction(float fraction);
  void reapplyKnob() override;
  void moveValueBy(float delta) override;
  void reportChange() override;

 private:
  float m_leftInset = 0;
  float m_rightInset = 0;
  float m_value = 0;
  GxProgressSprite* m_fill = nullptr;  ///< a child of the track, or null
  VolumeSliderDelegate* m_delegate = nullptr;
  std::string m_iconName;
};

/// A slider whose value snaps to evenly spaced steps (the three-level details slider).
class StepSlider : public VolumeSlider {
 public:
  /// At least 2 steps; null otherwise or when the node cannot be made.
  static StepSlider* create(int steps, const std::string& iconName, const std::string& trackName, float value);

  void setKnobPosition(float x) override;
  int getSteps() const { return m_steps; }

 private:
  StepSlider() = default;

  int m_steps = 2;
};

}  // namespace vorrak

#endif
