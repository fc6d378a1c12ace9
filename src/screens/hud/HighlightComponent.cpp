/*
 * Flashes an effect sprite over a button for as long as the button stays in its highlighted state.
 * Creation builds the sprite and its animation from a named effect, and getHighlightEffectName
 * picks that name from the button's normal frame. State changes start the loop, and the loop then
 * renews itself through a timer on the sprite that calls playEffect again. The retained timer
 * action doubles as the sign that a loop is running.
 */
#include "hud/HighlightComponent.h"

#include <vector>

#include "actions/GxActionComposition.h"
#include "actions/GxActionInstant.h"
#include "actions/GxActionInterval.h"
#include "actions/GxAnimate.h"
#include "animation/GxAnimation.h"
#include "gxextensions/FrameAnimation.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/MenuButton.h"

namespace vorrak {

namespace {

constexpr float kSecondsPerFrame = 0.1f;
constexpr float kRepeatSeconds = 4.0f;

// Searching backwards from position 0 can match only at the start, so this is a prefix test that
// does not scan the rest of the text.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string getHighlightEffectName(const std::string& normalFrameName) {
  if (normalFrameName.empty()) return "";
  if (startsWith(normalFrameName, "long_button") || startsWith(normalFrameName, "longer_button"))
    return "long_button_effect";
  // The frame names are compared letter by letter, including the triple t.
  if (normalFrameName == "hud_ingame_switch_buttton_l") return "hud_ingame_switch_effect_l";
  if (normalFrameName == "hud_ingame_switch_buttton_r") return "hud_ingame_switch_effect_r";
  return "hud_button_effect";
}

HighlightComponent* HighlightComponent::create(MenuButton* button, int order, const std::string& effectName) {
  if (!button) return nullptr;
  auto* component = new HighlightComponent(button, order);
  return gx::gxCreated(component, component->init(effectName));
}

bool HighlightComponent::init(const std::string& effectName) {
  std::vector<gx::GxSpriteFrame*> frames;
  getAnimationFrames(effectName, frames);
  // Failing here leaves the members null, which the destructor accepts.
  if (frames.empty()) return false;
  m_effectSprite = gx::GxSprite::createWithSpriteFrame(frames.front());
  if (!m_effectSprite) return false;
  m_effectSprite->retain();
  m_animation = createAnimationFromFrames(frames, kSecondsPerFrame);
  m_animation->retain();

  const gx::GxSize& buttonSize = m_button->getContentSize();
  const gx::GxSize& spriteSize = m_effectSprite->getContentSize();
  // Stretches the effect to the button's size: a 200 x 50 button with a 100 x 50 sprite gives
  // scales 2 and 1. A zero size on either side keeps the scale, which avoids a division by zero.
  if (buttonSize.width != 0 && buttonSize.height != 0 && spriteSize.width != 0 && spriteSize.height != 0) {
    m_effectSprite->setScaleX(buttonSize.width / spriteSize.width);
    m_effectSprite->setScaleY(buttonSize.height / spriteSize.height);
  }
  m_effectSprite->setPosition(gx::GxPoint(buttonSize.width / 2, buttonSize.height / 2));
  m_effectSprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_effectSprite->setVisible(false);
  m_button->addChild(m_effectSprite);
  // A button that is already highlighted sends no change, so its current state is fed in once.
  onStateChanged(m_button->getButtonState());
  return true;
}

HighlightComponent::~HighlightComponent() {
  if (m_effectSprite) {
    // The timer's callback refers to this component and the button may hold the sprite longer, so
    // the actions must stop first.
    m_effectSprite->stopAllActions();
    m_effectSprite->removeFromParentAndCleanup(true);
  }
  GX_SAFE_RELEASE(m_effectSprite);
  GX_SAFE_RELEASE(m_loop);
  GX_SAFE_RELEASE(m_animation);
}

void HighlightComponent::onStateChanged(int state) {
  // Leaving and coming back within the 4 seconds finds the timer still running and does not add a
  // second one.
  if (state == MenuButton::Highlighted && !m_loop) playEffect();
}

void HighlightComponent::playEffect() {
  // Dropped before the state test, so a loop that ends here leaves null behind and the next
  // highlight can start afresh.
  GX_SAFE_RELEASE_NULL(m_loop);
  if (m_button->getButtonState() != MenuButton::Highlighted) return;
  m_effectSprite->runAction(
      gx::GxSequence::create(gx::GxShow::create(), gx::GxAnimate::create(m_animation), gx::GxHide::create(), nullptr));
  // Runs beside the animation, not after it, so the period counts from the start of the play. At
  // 0.1 seconds a frame, up to 40 frames fit in it.
  m_loop = gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kRepeatSeconds),
                                                solvane::LambdaAction::create([this] { playEffect(); }));
  m_loop->retain();
  m_effectSprite->runAction(m_loop);
}

}  // namespace vorrak
