#ifndef VORRAK_HUD_VOLUMESLIDER_H
#define VORRAK_HUD_VOLUMESLIDER_H

#include <string>

#include "input/GxKeypadDelegate.h"
#include "ui/ControllerKeyRepeat.h"
#include "ui/MenuButton.h"

namespace gx {
class GxSprite;
}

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
class VolumeSlider : public MenuButton, public gx::GxKeypadDelegate {
 public:
  /// Only this track shows the fill and the frame.
  static constexpr const char* kFilledTrack = "ingame_menu_scrollbar_bg";

  ~VolumeSlider() override;

  /// Null when the node cannot be made; a missing frame leaves its part empty.
  static VolumeSlider* create(const std::string& iconName, const std::string& trackName, float value);

  void setValue(float value);
  float getValue() const { return m_value; }
  /// Not retained; may be null.
  void setDelegate(VolumeSliderDelegate* delegate) { m_delegate = delegate; }
  /// Null when its frame is missing.
  GxProgressSprite* getFill() const { return m_fill; }
  gx::GxSprite* getKnob() const { return m_knob; }
  const std::string& getIconName() const { return m_iconName; }

  /// Also takes controller keys and steps the controller movement each frame.
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  /// A touch on a visible, clickable slider is its alone and moves the knob there.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  /// Moves the knob while the touch stays within the slider's width.
  void gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override;
  void onControllerKey(int key) override;
  void onControllerKeyReleased(int key) override;
  /// Puts the knob's centre at x (in the track), clamped to the insets; the fill follows.
  virtual void setKnobPosition(float x);

  /// The track and the knob take the opacity; colour does not apply.
  void setOpacity(unsigned char opacity) override;
  unsigned char getOpacity() override;
  void setColor(const gx::gxColor3B& color) override {}
  const gx::gxColor3B& getColor() override;

 protected:
  VolumeSlider() = default;
  bool initWithNames(const std::string& iconName, const std::string& trackName, float value);
  /// The knob's travel: the track width less both insets.
  float range() const;
  /// The fraction of the travel at x, before clamping.
  float fractionAt(float x) const;
  /// Stores the clamped fraction, places the knob and sets the fill.
  void applyFraction(float fraction);

 private:
  void changed();

  float m_leftInset = 0;
  float m_rightInset = 0;
  float m_value = 0;
  gx::GxSprite* m_track = nullptr;    ///< retained
  gx::GxSprite* m_knob = nullptr;     ///< retained, a child of the track
  GxProgressSprite* m_fill = nullptr;  ///< a child of the track, or null
  VolumeSliderDelegate* m_delegate = nullptr;
  ControllerKeyRepeat m_keys;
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
