#ifndef VORRAK_UI_MENUBUTTON_H
#define VORRAK_UI_MENUBUTTON_H

#include <chrono>
#include <functional>
#include <vector>

#include "core/ButtonComponent.h"
#include "core/UiClock.h"
#include "input/GxTouchDelegate.h"
#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxGLProgram;
class GxTouch;
}  // namespace gx

namespace vorrak {

class SpriteFrameComponent;

/// The touch button of every screen. It decides when a touch is a tap and calls its owner;
/// everything it shows or plays comes from its button components.
class MenuButton : public gx::GxNodeRGBA, public gx::GxTargetedTouchDelegate {
 public:
  /// What the components show; it never changes what a touch does.
  enum ButtonState { Normal = 0, Disabled = 1, Highlighted = 2 };
  using Callback = std::function<void(MenuButton*)>;
  /// A member function of the target, in the engine's selector style.
  using Selector = void (gx::GxObject::*)(MenuButton*);

  /// Every button clicks: a sound component of value 0 comes with it.
  MenuButton();
  /// Releases the components that are engine objects and deletes the others.
  ~MenuButton() override;

  /// Registers with the touch dispatcher (swallowing) while the button is in the running scene.
  void onEnter() override;
  void onExit() override;
  /// Also drops every button component.
  void removeAllComponents() override;

  virtual int getTouchPriority() const { return m_touchPriority; }
  /// Takes effect at the next registration.
  virtual void setTouchPriority(int priority) { m_touchPriority = priority; }
  /// Reports a tap: onActivate on every component, then onActivated.
  virtual void activate();
  /// Components of value ≤ 0, the callback, the target's selector, components of value ≥ 1,
  /// then a haptic tick.
  virtual void onActivated();
  virtual void selected();
  virtual void unselected(bool activated);
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override;

  using gx::GxNode::addComponent;
  /// Retains engine-object components; a button that is not Normal tells the new one at once.
  void addComponent(ButtonComponent* component);
  using gx::GxNode::removeComponent;
  /// Releases (or deletes) the component when the button holds it.
  void removeComponent(ButtonComponent* component);
  const std::vector<ButtonComponent*>& getButtonComponents() const { return m_components; }

  /// An equal state does nothing; a new one reaches every component.
  void setButtonState(ButtonState state);
  ButtonState getButtonState() const { return m_buttonState; }
  void setClickable(bool clickable) { m_clickable = clickable; }
  bool isClickable() const { return m_clickable; }
  /// Takes touches also while the global input block is up.
  void setEnabledWhileBlocked(bool enabled) { m_enabledWhileBlocked = enabled; }
  bool isEnabledWhileBlocked() const { return m_enabledWhileBlocked; }
  /// Points added to the hit rectangle on every side.
  void setTouchMargin(int margin) { m_touchMargin = margin; }
  /// Only writes the flag.
  void setSelected(bool selected) { m_selected = selected; }
  bool isSelected() const { return m_selected; }
  /// Least time between two activations; 0 switches the limit off.
  void setMinimumInterval(const std::chrono::milliseconds& interval) { m_minimumInterval = interval; }

  void setCallback(Callback callback) { m_callback = std::move(callback); }
  /// The target is not retained.
  void setTarget(gx::GxObject* target, Selector selector);

  /// The program the first sprite-frame component uses for Disabled; nothing without one.
  void setDisabledShader(gx::GxGLProgram* program);
  /// The first sprite-frame component, or null.
  SpriteFrameComponent* getSpriteFrameComponent() const;

  /// Whether the touch lies on the button: not while the input block is up (unless enabled
  /// while blocked), not while the button is invisible, and within the margin.
  bool isTouchOnButton(gx::GxTouch* touch);

 private:
  void releaseComponent(ButtonComponent* component);
  bool minimumIntervalPassed() const;

  gx::GxObject* m_target = nullptr;
  Selector m_selector = nullptr;
  Callback m_callback;
  int m_touchPriority = 0;
  int m_touchMargin = 0;
  bool m_selected = false;
  bool m_clickable = true;
  bool m_enabledWhileBlocked = false;
  ButtonState m_buttonState = Normal;
  std::vector<ButtonComponent*> m_components;  ///< ascending by address
  std::chrono::milliseconds m_minimumInterval{0};
  UiTimePoint m_lastActivation;
};

}  // namespace vorrak

#endif
