/*
 * Halts the game behind a dimmed scene until the player touches the screen or presses a key.
 * Pausing registers the overlay with the notification manager, mutes the sound and keeps the set
 * of targets the scheduler stopped; every kind of input ends in resume, which undoes this. Input
 * delegates are registered only between onEnter and onExit.
 */
#include "ui/PauseOverlay.h"

#include "GxDirector.h"
#include "base/GxSet.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/NotificationManager.h"
#include "data/TextStyles.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouchDispatcher.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayerColor.h"
#include "scheduling/GxScheduler.h"
#include "sound/SoundSystem.h"

namespace vorrak {

namespace {

// Adding and removing the mute must use the same reason, or the sound stays off.
constexpr unsigned kPauseMuteReason = 1;
// Above every other touch handler of the game.
constexpr int kTouchPriority = -500000;
constexpr unsigned char kDimOpacity = 192;

void addLine(gx::GxNode* parent, const char* key, int sizeStyle, const gx::GxPoint& position) {
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(getLocalizedText(key), getFontForStyle(0), static_cast<float>(getFontSize(sizeStyle)));
  // A label that cannot be made costs one line of text, not the whole overlay.
  if (!label) return;
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  label->setPosition(position);
  parent->addChild(label);
}

}  // namespace

PauseOverlay* PauseOverlay::create() {
  auto* overlay = new PauseOverlay();
  if (!overlay->init()) {
    delete overlay;
    return nullptr;
  }
  overlay->autorelease();
  return overlay;
}

PauseOverlay::~PauseOverlay() { GX_SAFE_RELEASE(m_pausedTargets); }

bool PauseOverlay::init() {
  if (!gx::GxScene::init()) return false;
  const gx::GxSize size = getContentSize();
  addChild(gx::GxLayerColor::create(gx::gxColor4B{0, 0, 0, kDimOpacity}, size.width, size.height));
  addLine(this, "T_GAME_PAUSE_MENU", 23, gx::GxPoint(size.width * 0.5f, size.height * 0.55f));
  addLine(this, "T_GAME_CONTINUE_TOUCH", 24, gx::GxPoint(size.width * 0.5f, size.height * 0.4f));
  return true;
}

void PauseOverlay::pause() {
  NotificationManager::getInstance()->setOverlay(this);
  SoundSystem::addMuteReason(kPauseMuteReason);
  // A repeated pause lets go of the earlier set before it stores the new one.
  GX_SAFE_RELEASE_NULL(m_pausedTargets);
  m_pausedTargets = gx::GxDirector::sharedDirector()->getScheduler()->pauseAllTargets();
  // The set has to last until resume, well after this call has returned.
  GX_SAFE_RETAIN(m_pausedTargets);
}

void PauseOverlay::resume() {
  // The notification manager may hold the last reference; this frame still runs in here.
  retain();
  autorelease();
  // Taking it off comes back here through leaveOverlay().
  NotificationManager* manager = NotificationManager::getInstance();
  // Runs in two passes. The first clears the overlay, and the nested call through leaveOverlay
  // does the work below. Returning here keeps the mute from being lifted and the message from
  // being dispatched a second time.
  if (manager->getOverlay() == this) {
    manager->clearOverlay();
    return;
  }
  // Null when the overlay was never paused; the mute reason and the message are still handled.
  if (m_pausedTargets) {
    gx::GxDirector::sharedDirector()->getScheduler()->resumeTargets(m_pausedTargets);
    GX_SAFE_RELEASE_NULL(m_pausedTargets);
  }
  SoundSystem::removeMuteReason(kPauseMuteReason);
  const Message message(kMsgAppForeground, 0, 0);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

void PauseOverlay::leaveOverlay() { resume(); }

void PauseOverlay::onEnter() {
  gx::GxScene::onEnter();
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  director->getKeypadDispatcher()->addDelegate(this);
  director->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// Mirrors onEnter, so that no input reaches the overlay once it has left the screen.
void PauseOverlay::onExit() {
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  director->getKeypadDispatcher()->removeDelegate(this);
  director->getTouchDispatcher()->removeDelegate(this);
  gx::GxScene::onExit();
}

// Claiming the touch is what brings the matching gxTouchEnded. As the game resumes only at the
// release, the whole tap is kept from the nodes below.
bool PauseOverlay::gxTouchBegan(gx::GxTouch*, gx::GxEvent*) { return true; }

void PauseOverlay::gxTouchEnded(gx::GxTouch*, gx::GxEvent*) { resume(); }

void PauseOverlay::keyBackClicked() { resume(); }

void PauseOverlay::onControllerKeyReleased(int) { resume(); }

}  // namespace vorrak
