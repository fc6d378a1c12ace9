/*
 * Shows the remove-ads image, swaps it for a turning spinner on request and reports presses to the
 * ad service. Starting and stopping are paired through m_isAnimating, so repeated calls change
 * nothing. The button listens for touches only between onEnter and onExit.
 */
#include "framework/services/ad/platform/RemoveAdButton.h"

#include <cfloat>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionTransform.h"
#include "framework/services/ad/platform/AdManager.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace zqplatform {

RemoveAdButton* RemoveAdButton::create(const std::string& moduleId) {
  auto* button = new RemoveAdButton();
  return gx::gxCreated(button, button->initWithIdentifier(moduleId));
}

// Balances the retains made in initWithIdentifier, which keep both images alive while only one is
// shown.
RemoveAdButton::~RemoveAdButton() {
  GX_SAFE_RELEASE(m_buttonImage);
  GX_SAFE_RELEASE(m_spinnerImage);
}

bool RemoveAdButton::initWithIdentifier(const std::string& moduleId) {
  if (!GxSprite::init()) return false;
  gx::GxTextureCache* cache = gx::GxTextureCache::sharedTextureCache();
  m_buttonImage = cache->addImage("RemoveAdsButton.png");
  GX_SAFE_RETAIN(m_buttonImage);
  m_spinnerImage = cache->addImage("RemoveAdsSpinner.png");
  GX_SAFE_RETAIN(m_spinnerImage);
  m_moduleIdentifier = moduleId;
  showImage(m_buttonImage);
  return true;
}

// The rectangle is set along with the texture, as the two images may differ in size. A missing
// image leaves the current one in place.
void RemoveAdButton::showImage(gx::GxTexture2D* image) {
  if (!image) return;
  setTexture(image);
  setTextureRect(gx::GxRect(0, 0, image->getContentSize().width, image->getContentSize().height));
}

void RemoveAdButton::startSpinnerAnimation() {
  if (m_isAnimating) return;
  m_isAnimating = true;
  showImage(m_spinnerImage);
  m_takesTouches = false;
  gx::GxAction* spin = gx::GxRepeatForever::create(gx::GxRotateBy::create(0.75f, 360.0f));
  spin->setTag(kRotationTag);
  runAction(spin);
}

void RemoveAdButton::stopSpinnerAnimation(bool keepVisible) {
  if (!m_isAnimating) return;
  m_isAnimating = false;
  // Touches come back on even if setTakesTouches(false) was called before the spin.
  m_takesTouches = true;
  showImage(m_buttonImage);
  // Stops every action on the button, not just the tagged one. The spin can end at any angle, so
  // the rotation is then reset.
  stopAllActions();
  setRotation(0);
  if (!keepVisible) setVisible(false);
}

void RemoveAdButton::onEnter() {
  GxSprite::onEnter();
  if (gx::GxTouchDispatcher* dispatcher = gx::GxDirector::sharedDirector()->getTouchDispatcher())
    dispatcher->addTargetedDelegate(this, kTouchPriority, true);
}

// Undoes the registration in onEnter, so the dispatcher does not call a button that has left the
// scene.
void RemoveAdButton::onExit() {
  if (gx::GxTouchDispatcher* dispatcher = gx::GxDirector::sharedDirector()->getTouchDispatcher())
    dispatcher->removeDelegate(this);
  GxSprite::onExit();
}

bool RemoveAdButton::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  return m_takesTouches && isShownOnScreen(this) && touchHits(this, touch);
}

// A touch that began here but slid off before lifting reports nothing.
void RemoveAdButton::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  if (touchHits(this, touch)) AdManager::fireOnPressRemoveAdButton(m_moduleIdentifier);
}

}  // namespace zqplatform
