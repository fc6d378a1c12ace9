/*
 * Switches a button's look by showing one of up to three child nodes and hiding the one shown
 * before. The button's events lead to show, which keeps m_current as the visible picture. A tap
 * brings up the activated picture and starts a timer, and restoreNormal then returns to the normal
 * one. The toggle variant shares the pictures and show, but remembers its position in a flag and
 * starts no timer. Both rely on init having succeeded, since it sets the normal picture and adds
 * the nodes to the button.
 */
#include "ui/SpriteFrameComponent.h"

#include "GxDirector.h"
#include "data/ResourceManager.h"
#include "scheduling/GxScheduler.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/MenuButton.h"

namespace vorrak {

namespace {

constexpr float kActivatedLookSeconds = 0.25f;

gx::GxNode* spriteOfFrame(const char* frameName) {
  return frameName ? gx::GxSprite::createWithSpriteFrameName(frameName) : nullptr;
}

}  // namespace

SpriteFrameComponent* SpriteFrameComponent::create(MenuButton* button, int order, gx::GxNode* normal,
                                                   gx::GxNode* pressed, gx::GxNode* activated, int flags) {
  auto* component = new SpriteFrameComponent(button, order);
  return gx::gxCreated(component, component->init(normal, pressed, activated, flags));
}

SpriteFrameComponent* SpriteFrameComponent::createWithFrameNames(MenuButton* button, int order,
                                                                 const char* normalFrame, const char* pressedFrame,
                                                                 const char* activatedFrame, int flags) {
  return create(button, order, spriteOfFrame(normalFrame), spriteOfFrame(pressedFrame),
                spriteOfFrame(activatedFrame), flags);
}

SpriteFrameComponent::~SpriteFrameComponent() {
  stopRestoreTimer();
  for (const auto& node : {m_normal, m_pressed, m_activated}) {
    // The pictures are the button's children and would stay on it after the component is gone.
    if (node) node->removeFromParentAndCleanup(true);
  }
  GX_SAFE_RELEASE(m_grayscaleProgram);
}

bool SpriteFrameComponent::init(gx::GxNode* normal, gx::GxNode* pressed, gx::GxNode* activated, int flags) {
  if (!normal || !m_button) return false;
  m_normal = gx::gxShared(normal);
  m_pressed = gx::gxShared(pressed);
  m_activated = gx::gxShared(activated);
  m_current = m_normal;
  setGrayscaleProgram(ResourceManager::getInstance()->getShaderProgram("grayscale"));
  for (gx::GxNode* node : {normal, pressed, activated}) {
    if (!node) continue;
    // Negating the present scale mirrors a picture without losing its size: 0.5 becomes -0.5.
    // Flags of 3 mirror it both ways.
    if (flags & 1) node->setScaleX(-node->getScaleX());
    if (flags & 2) node->setScaleY(-node->getScaleY());
  }
  const gx::GxSize& size = m_button->getContentSize();
  // This has to come before the centre is worked out from the button's size. A button with just
  // one dimension set keeps its size.
  if (size.width == 0 && size.height == 0) m_button->setContentSize(normal->getContentSize());
  const gx::GxPoint centre(m_button->getContentSize().width / 2, m_button->getContentSize().height / 2);
  for (gx::GxNode* node : {normal, pressed, activated}) {
    if (!node) continue;
    node->setVisible(node == normal);
    node->setPosition(centre);
    m_button->addChild(node);
  }
  return true;
}

void SpriteFrameComponent::setGrayscaleProgram(gx::GxGLProgram* program) {
  if (program == m_grayscaleProgram) return;
  GX_SAFE_RETAIN(program);
  GX_SAFE_RELEASE(m_grayscaleProgram);
  m_grayscaleProgram = program;
}

void SpriteFrameComponent::show(const gx::gx_shared_ptr<gx::GxNode>& node) {
  // Hiding comes before showing, so asking for the picture that is already current leaves it
  // visible.
  if (m_current) m_current->setVisible(false);
  m_current = node;
  if (m_current) m_current->setVisible(true);
}

void SpriteFrameComponent::stopRestoreTimer() {
  gx::GxDirector::sharedDirector()->getScheduler()->unscheduleSelector(
      GX_SCHEDULE_SELECTOR(SpriteFrameComponent::restoreNormal), this);
}

void SpriteFrameComponent::restoreNormal(float) {
  // The scheduled call would come again every 0.25 s, so the first one cancels it.
  stopRestoreTimer();
  show(m_normal);
}

void SpriteFrameComponent::onSelected() {
  // A press soon after a tap must cancel the pending restore, which would otherwise swap the
  // pressed picture for the normal one under the finger.
  stopRestoreTimer();
  if (m_pressed) show(m_pressed);
}

void SpriteFrameComponent::onUnselected(bool activated) {
  // After a tap the return to the normal picture is left to the timer of onActivated; at once it
  // would cut the activated look short.
  if (!activated) show(m_normal);
}

void SpriteFrameComponent::onActivated() {
  if (m_activated) show(m_activated);
  // A second tap within the delay starts the full 0.25 s again. The timer runs even without an
  // activated picture, because the pressed one still has to give way to the normal one.
  stopRestoreTimer();
  gx::GxDirector::sharedDirector()->getScheduler()->scheduleSelector(
      GX_SCHEDULE_SELECTOR(SpriteFrameComponent::restoreNormal), this, kActivatedLookSeconds, false);
}

void SpriteFrameComponent::onStateChanged(int state) {
  gx::GxGLProgram* program = state == MenuButton::Disabled && m_grayscaleProgram
                                 ? m_grayscaleProgram
                                 : gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureColor);
  for (const auto& node : {m_normal, m_pressed, m_activated}) {
    if (!node) continue;
    // Any state change, not just one to Disabled, ends the actions running on the pictures.
    node->stopAllActions();
    node->setShaderProgram(program);
  }
}

SpriteFrameToggleComponent* SpriteFrameToggleComponent::create(MenuButton* button, int order, gx::GxNode* off,
                                                               gx::GxNode* on, gx::GxNode* activated, int flags) {
  auto* component = new SpriteFrameToggleComponent(button, order);
  return gx::gxCreated(component, component->init(off, on, activated, flags));
}

void SpriteFrameToggleComponent::showPosition(bool on) {
  const gx::gx_shared_ptr<gx::GxNode>& node = on ? m_pressed : m_normal;
  // A switch without a picture for a position keeps showing the one it has instead of going blank.
  if (node) show(node);
}

void SpriteFrameToggleComponent::onSelected() {
  stopRestoreTimer();
  // Only the picture changes here. The flag waits for onActivated, so a release without a tap can
  // return to the position it still holds.
  showPosition(!m_toggled);
}

void SpriteFrameToggleComponent::onUnselected(bool activated) {
  if (!activated) showPosition(m_toggled);
}

void SpriteFrameToggleComponent::onActivated() {
  // Flipping first makes the final picture match the preview: from off, the press shows "on" and
  // the tap keeps it with the flag now true. The activated picture is not shown, and no timer
  // takes the position back.
  m_toggled = !m_toggled;
  showPosition(m_toggled);
}

}  // namespace vorrak
