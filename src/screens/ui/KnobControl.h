#ifndef VORRAK_UI_KNOBCONTROL_H
#define VORRAK_UI_KNOBCONTROL_H

#include "input/GxKeypadDelegate.h"
#include "ui/ControllerKeyRepeat.h"
#include "ui/MenuButton.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

/// What the scroll bar and the settings sliders share: a track with a knob on it that a game
/// controller moves while the control has the focus (the button's selected flag, set from
/// outside), and the opacity of both parts as the control's own.
class KnobControl : public MenuButton, public gx::GxKeypadDelegate {
 public:
  ~KnobControl() override;

  /// Also takes controller keys and steps the controller movement each frame.
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void onControllerKey(int key) override;
  void onControllerKeyReleased(int key) override;

  /// The track and the knob take the opacity; colour does not apply.
  void setOpacity(unsigned char opacity) override;
  unsigned char getOpacity() override;
  void setColor(const gx::gxColor3B& color) override {}
  const gx::gxColor3B& getColor() override;
  void setOpacityModifyRGB(bool value) override {}
  bool isOpacityModifyRGB() override { return false; }

  gx::GxSprite* getKnob() const { return m_knob; }

 protected:
  /// Which stick axis moves the knob.
  explicit KnobControl(bool vertical) : m_vertical(vertical) {}
  /// Takes both parts (retained); the knob becomes a child of the track at z-order 2.
  void setParts(gx::GxNode* track, gx::GxSprite* knob);
  /// Places the knob again where it stands, with the control's rules.
  virtual void reapplyKnob() = 0;
  /// Moves the value by `delta` as the controller asks, with the control's rules.
  virtual void moveValueBy(float delta) = 0;
  /// Tells the listener that the value changed.
  virtual void reportChange() = 0;

  gx::GxNode* m_track = nullptr;  ///< retained
  gx::GxSprite* m_knob = nullptr;  ///< retained, a child of the track

 private:
  bool m_vertical;
  ControllerKeyRepeat m_keys;
};

}  // namespace vorrak

#endif
