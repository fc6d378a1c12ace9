/*
 * Turns touches into taps and passes them to the button's components and its owner. gxTouchBegan
 * selects the button, gxTouchMoved drops the press once the finger leaves, and gxTouchEnded
 * activates it if the press is still alive and the finger is on the button. The selected flag
 * carries the press from one event to the next. What a component is told to show through
 * setButtonState is separate from whether touches count, which setClickable decides.
 */
#include "ui/MenuButton.h"

#include <algorithm>

#include "GxDirector.h"
#include "framework/services/haptics/HapticsPlayer.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "sound/SoundComponent.h"
#include "ui/SpriteFrameComponent.h"
#include "battle/Utility.h"

namespace vorrak {

namespace {

// Haptic effect of a tap; a no-op on this platform, where no module reaches a device.
constexpr int kTapHapticEffect = 10;

// Compares addresses only and never looks inside the component, so it may be asked about one that
// has already been deleted.
bool isHeld(const std::vector<ButtonComponent*>& components, ButtonComponent* component) {
  return std::find(components.begin(), components.end(), component) != components.end();
}

}  // namespace

// The minimum interval counts from construction too: with 500 ms set, a new button refuses taps
// for its first half second.
MenuButton::MenuButton() : m_lastActivation(uiNow()) {
  addComponent(new SoundComponent(0));
  GxNodeRGBA::init();
}

MenuButton::~MenuButton() {
  for (ButtonComponent* component : m_components) releaseComponent(component);
}

void MenuButton::onEnter() {
  GxNodeRGBA::onEnter();
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, true);
}

void MenuButton::onExit() {
  GxNodeRGBA::onExit();
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void MenuButton::removeAllComponents() {
  GxNodeRGBA::removeAllComponents();
  std::vector<ButtonComponent*> components;
  // The list is emptied before the first release, so anything that runs during a release finds no
  // stale pointers in it.
  components.swap(m_components);
  for (ButtonComponent* component : components) releaseComponent(component);
}

// Null and components already held are ignored, so the button owns exactly one reference to each.
// A component that is not an engine object belongs to the button from here on and must have been
// made with new.
void MenuButton::addComponent(ButtonComponent* component) {
  if (!component || isHeld(m_components, component)) return;
  if (auto* object = dynamic_cast<gx::GxObject*>(component)) object->retain();
  if (m_buttonState != Normal) component->onStateChanged(m_buttonState);
  // The order is by pointer, not by time of adding or by value, so components must not rely on who
  // is called first within a pass.
  m_components.insert(std::upper_bound(m_components.begin(), m_components.end(), component), component);
}

void MenuButton::removeComponent(ButtonComponent* component) {
  const auto found = std::find(m_components.begin(), m_components.end(), component);
  if (found == m_components.end()) return;
  m_components.erase(found);
  releaseComponent(component);
}

// Has to mirror addComponent: what was retained there is released, and the rest is deleted.
void MenuButton::releaseComponent(ButtonComponent* component) {
  if (auto* object = dynamic_cast<gx::GxObject*>(component))
    object->release();
  else
    delete component;
}

void MenuButton::setButtonState(ButtonState state) {
  if (state == m_buttonState) return;
  // Stored before the pass, so a component added by another one's onStateChanged gets the new
  // state from addComponent; the snapshot below does not include it.
  m_buttonState = state;
  const std::vector<ButtonComponent*> components = m_components;
  for (ButtonComponent* component : components) {
    if (isHeld(m_components, component)) component->onStateChanged(state);
  }
}

// onActivated needs both values, so passing null for either switches the call off. An owner whose
// target goes away before the button has to do that first.
void MenuButton::setTarget(gx::GxObject* target, Selector selector) {
  m_target = target;
  m_selector = selector;
}

void MenuButton::setDisabledShader(gx::GxGLProgram* program) {
  if (SpriteFrameComponent* frames = getSpriteFrameComponent()) frames->setGrayscaleProgram(program);
}

// First means lowest address, so with several such components the one found does not depend on the
// order of adding.
SpriteFrameComponent* MenuButton::getSpriteFrameComponent() const {
  for (ButtonComponent* component : m_components) {
    if (auto* frames = dynamic_cast<SpriteFrameComponent*>(component)) return frames;
  }
  return nullptr;
}

// Components may add or remove components (a callback may swap the frames); each pass works on
// a snapshot and skips what left the button meanwhile.
void MenuButton::activate() {
  const std::vector<ButtonComponent*> components = m_components;
  for (ButtonComponent* component : components) {
    if (isHeld(m_components, component)) component->onActivate();
  }
  onActivated();
}

void MenuButton::onActivated() {
  const std::vector<ButtonComponent*> components = m_components;
  for (ButtonComponent* component : components) {
    if (component->getValue() <= 0 && isHeld(m_components, component)) component->onActivated();
  }
  // The callback and the selector are independent; with both set, both run for a single tap.
  if (m_callback) m_callback(this);
  if (m_target && m_selector) (m_target->*m_selector)(this);
  for (ButtonComponent* component : components) {
    if (component->getValue() >= 1 && isHeld(m_components, component)) component->onActivated();
  }
  zqutil::HapticsPlayer::create(kTapHapticEffect, 1, 0.0f)->play();
}

// The flag changes only after the components were told, here and in unselected, so isSelected
// still gives the old value inside their handlers.
void MenuButton::selected() {
  const std::vector<ButtonComponent*> components = m_components;
  for (ButtonComponent* component : components) {
    if (isHeld(m_components, component)) component->onSelected();
  }
  m_selected = true;
}

void MenuButton::unselected(bool activated) {
  const std::vector<ButtonComponent*> components = m_components;
  for (ButtonComponent* component : components) {
    if (isHeld(m_components, component)) component->onUnselected(activated);
  }
  m_selected = false;
}

bool MenuButton::isTouchOnButton(gx::GxTouch* touch) {
  if (Utility::isInputBlocked() && !m_enabledWhileBlocked) return false;
  if (!isVisible()) return false;
  // Testing in the button's own space takes its scale and rotation into account, and the margin
  // scales along. A 100 by 40 button with margin 10 accepts x from -10 to 110 and y from -10 to
  // 50, edges included.
  const gx::GxPoint point = convertToNodeSpace(touch->getLocation());
  const float margin = static_cast<float>(m_touchMargin);
  const gx::GxSize& size = getContentSize();
  return point.x >= -margin && point.x <= size.width + margin && point.y >= -margin &&
         point.y <= size.height + margin;
}

bool MenuButton::minimumIntervalPassed() const {
  return m_minimumInterval.count() == 0 || uiNow() >= m_lastActivation + m_minimumInterval;
}

bool MenuButton::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent*) {
  if (!isTouchOnButton(touch)) return false;
  // Claimed even when not clickable, so nothing below a dead button reacts.
  if (m_clickable) selected();
  return true;
}

void MenuButton::gxTouchMoved(gx::GxTouch* touch, gx::GxEvent*) {
  // Leaving the button ends the press for good; coming back does not resume it.
  if (m_selected && !isTouchOnButton(touch)) unselected(false);
}

void MenuButton::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent*) {
  // Covers presses that slid off the button and touches claimed while it was not clickable.
  if (!m_selected) return;
  // A callback may close the screen that holds the last reference to this button.
  retain();
  // A tap that comes too soon ends like a press that was dropped: components get
  // onUnselected(false) and the owner hears nothing.
  if (isTouchOnButton(touch) && minimumIntervalPassed()) {
    // Stamped before the callbacks run, so the time they take counts towards the interval.
    m_lastActivation = uiNow();
    activate();
    unselected(true);
  } else {
    unselected(false);
  }
  release();
}

void MenuButton::gxTouchCancelled(gx::GxTouch*, gx::GxEvent*) {
  if (m_selected) unselected(false);
}

}  // namespace vorrak
