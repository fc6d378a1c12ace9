/*
 * Connects a node to touch, accelerometer and keypad input and passes the events on to a script
 * engine when a script is attached. Each input has a flag: its setter stores the flag at once but
 * contacts the dispatcher or accelerometer only while the layer is running. onEnter registers what
 * the flags ask for and onExit undoes it, leaving the flags set so that the next onEnter registers
 * again. Script handler entries are retained by the layer, and the touch entry also decides how
 * the layer is registered for touches.
 */
#include "layers/GxLayer.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouchDispatcher.h"
#include "script/GxScriptSupport.h"

namespace gx {

namespace {

GxScriptEngineProtocol* scriptEngine() { return GxScriptEngineRegistry::sharedRegistry()->getScriptEngine(); }

GxDirector* director() { return GxDirector::sharedDirector(); }

}  // namespace

GxLayer::GxLayer() {
  m_anchorPoint = GxPoint(0.5f, 0.5f);
  m_ignoreAnchorPointForPosition = true;
}

GxLayer::~GxLayer() {
  // Only the script entries are let go here; dispatcher and accelerometer registrations are undone
  // in onExit.
  unregisterScriptTouchHandler();
  unregisterScriptKeypadHandler();
  unregisterScriptAccelerateHandler();
}

GxLayer* GxLayer::create() {
  auto* layer = new GxLayer();
  return gxCreated(layer, layer->init());
}

bool GxLayer::init() {
  GxDirector* current = director();
  if (!current) return false;
  // A virtual call: in GxLayerColor it also moves the corners of the quad.
  setContentSize(current->getWinSize());
  // The flags are written directly, so no dispatcher is told; init belongs before the layer runs.
  m_touchEnabled = false;
  m_accelerometerEnabled = false;
  return true;
}

void GxLayer::registerWithTouchDispatcher() {
  GxTouchDispatcher* dispatcher = director()->getTouchDispatcher();
  if (!dispatcher) return;
  // A script entry overrides m_touchMode and m_touchPriority. A single-touch entry brings its own
  // priority and swallow flag; a multi-touch entry is added with priority 0, whatever priority it
  // was created with.
  if (m_scriptTouchHandlerEntry) {
    if (!m_scriptTouchHandlerEntry->isMultiTouches()) {
      dispatcher->addTargetedDelegate(this, m_scriptTouchHandlerEntry->getPriority(),
                                      m_scriptTouchHandlerEntry->getSwallowsTouches());
    } else {
      dispatcher->addStandardDelegate(this, 0);
    }
  } else if (m_touchMode == kGxTouchesOneByOne) {
    // Without a script entry, one-by-one mode always swallows the touches it claims.
    dispatcher->addTargetedDelegate(this, m_touchPriority, true);
  } else {
    dispatcher->addStandardDelegate(this, 0);
  }
}

void GxLayer::registerScriptTouchHandler(int handler, bool isMultiTouches, int priority, bool swallowsTouches) {
  // Releases the previous entry first, so a second registration replaces the first one. The retain
  // below is balanced by the unregister call here or in the destructor.
  unregisterScriptTouchHandler();
  m_scriptTouchHandlerEntry = GxTouchScriptHandlerEntry::create(handler, isMultiTouches, priority, swallowsTouches);
  m_scriptTouchHandlerEntry->retain();
}

void GxLayer::unregisterScriptTouchHandler() { GX_SAFE_RELEASE_NULL(m_scriptTouchHandlerEntry); }

void GxLayer::registerScriptKeypadHandler(int handler) {
  unregisterScriptKeypadHandler();
  m_scriptKeypadHandlerEntry = GxScriptHandlerEntry::create(handler);
  m_scriptKeypadHandlerEntry->retain();
}

void GxLayer::unregisterScriptKeypadHandler() { GX_SAFE_RELEASE_NULL(m_scriptKeypadHandlerEntry); }

void GxLayer::registerScriptAccelerateHandler(int handler) {
  unregisterScriptAccelerateHandler();
  m_scriptAccelerateHandlerEntry = GxScriptHandlerEntry::create(handler);
  m_scriptAccelerateHandlerEntry->retain();
}

void GxLayer::unregisterScriptAccelerateHandler() { GX_SAFE_RELEASE_NULL(m_scriptAccelerateHandlerEntry); }

int GxLayer::executeScriptTouchHandler(int eventType, GxTouch* touch) {
  GxScriptEngineProtocol* engine = scriptEngine();
  // Without an engine the result is 0, which gxTouchBegan turns into an unclaimed touch.
  return engine ? engine->executeLayerTouchEvent(this, eventType, touch) : 0;
}

int GxLayer::executeScriptTouchesHandler(int eventType, GxSet* touches) {
  GxScriptEngineProtocol* engine = scriptEngine();
  return engine ? engine->executeLayerTouchesEvent(this, eventType, touches) : 0;
}

void GxLayer::setTouchEnabled(bool enabled) {
  if (m_touchEnabled == enabled) return;
  m_touchEnabled = enabled;
  // Before the layer runs, the stored flag is enough, because onEnter reads it and registers then.
  if (!m_running) return;
  if (enabled) {
    registerWithTouchDispatcher();
  } else if (GxTouchDispatcher* dispatcher = director()->getTouchDispatcher()) {
    dispatcher->removeDelegate(this);
  }
}

void GxLayer::setTouchMode(int mode) {
  if (m_touchMode == mode) return;
  m_touchMode = mode;
  if (m_touchEnabled) {
    // The dispatcher learns the mode only at registration, so the layer is taken out and added
    // again. Both calls are needed, since setTouchEnabled ignores an unchanged flag. On a layer
    // that is not running this only flips the flag off and on.
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

void GxLayer::setTouchPriority(int priority) {
  if (m_touchPriority == priority) return;
  m_touchPriority = priority;
  // Registers anew as setTouchMode does, even in all-at-once mode, where the priority stays 0.
  if (m_touchEnabled) {
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

void GxLayer::setAccelerometerEnabled(bool enabled) {
  if (m_accelerometerEnabled == enabled) return;
  m_accelerometerEnabled = enabled;
  if (!m_running) return;
  if (GxAccelerometer* accelerometer = director()->getAccelerometer()) {
    // The accelerometer is given one delegate at a time, so switching off means passing null.
    accelerometer->setDelegate(enabled ? this : nullptr);
  }
}

void GxLayer::setAccelerometerInterval(double interval) {
  // The interval is not stored in the layer: a call made while disabled or not running is dropped,
  // not applied later.
  if (!m_accelerometerEnabled || !m_running) return;
  if (GxAccelerometer* accelerometer = director()->getAccelerometer()) {
    accelerometer->setAccelerometerInterval(static_cast<float>(interval));
  }
}

void GxLayer::setKeypadEnabled(bool enabled) {
  if (m_keypadEnabled == enabled) return;
  m_keypadEnabled = enabled;
  if (!m_running) return;
  GxKeypadDispatcher* dispatcher = director()->getKeypadDispatcher();
  if (!dispatcher) return;
  if (enabled) {
    dispatcher->addDelegate(this);
  } else {
    dispatcher->removeDelegate(this);
  }
}

void GxLayer::keyBackClicked() {
  GxScriptEngineProtocol* engine = scriptEngine();
  // A JavaScript layer gets the back key even without a registered keypad handler; the menu key
  // below always needs one.
  if ((m_scriptKeypadHandlerEntry || m_scriptType == kGxScriptTypeJavascript) && engine) {
    engine->executeLayerKeypadEvent(this, kTypeBackClicked);
  }
}

void GxLayer::keyMenuClicked() {
  GxScriptEngineProtocol* engine = scriptEngine();
  if (m_scriptKeypadHandlerEntry && engine) engine->executeLayerKeypadEvent(this, kTypeMenuClicked);
}

void GxLayer::didAccelerate(GxAcceleration* accelerationValue) {
  // The script type decides here, not the accelerate handler entry.
  if (m_scriptType == kGxScriptTypeNone) return;
  if (GxScriptEngineProtocol* engine = scriptEngine()) engine->executeAccelerometerEvent(this, accelerationValue);
}

void GxLayer::onEnter() {
  // Calls the registration directly, because setTouchEnabled(true) would return early with the
  // flag already set.
  if (m_touchEnabled) registerWithTouchDispatcher();
  GxNode::onEnter();
  GxDirector* current = director();
  if (m_accelerometerEnabled) {
    if (GxAccelerometer* accelerometer = current->getAccelerometer()) accelerometer->setDelegate(this);
  }
  if (m_keypadEnabled) {
    if (GxKeypadDispatcher* dispatcher = current->getKeypadDispatcher()) dispatcher->addDelegate(this);
  }
}

void GxLayer::onEnterTransitionFinish() {
  if (m_accelerometerEnabled) {
    // Repeats the assignment from onEnter: another layer that exits in between sets the delegate
    // to null in its onExit, which would cut this layer off.
    if (GxAccelerometer* accelerometer = director()->getAccelerometer()) accelerometer->setDelegate(this);
  }
  GxNode::onEnterTransitionFinish();
}

// Mirrors onEnter under the same flags. Turning a flag off while running already removes the
// registration, so only inputs still switched on are handled here.
void GxLayer::onExit() {
  GxDirector* current = director();
  if (m_touchEnabled) {
    if (GxTouchDispatcher* dispatcher = current->getTouchDispatcher()) dispatcher->removeDelegate(this);
  }
  if (m_accelerometerEnabled) {
    if (GxAccelerometer* accelerometer = current->getAccelerometer()) accelerometer->setDelegate(nullptr);
  }
  if (m_keypadEnabled) {
    if (GxKeypadDispatcher* dispatcher = current->getKeypadDispatcher()) dispatcher->removeDelegate(this);
  }
  GxNode::onExit();
}

bool GxLayer::gxTouchBegan(GxTouch* touch, GxEvent* event) {
  // Any nonzero script result claims the touch; the moved, ended and cancelled handlers below
  // ignore the result.
  if (m_scriptType != kGxScriptTypeNone) return executeScriptTouchHandler(kGxTouchBegan, touch) != 0;
  GX_ASSERT(false, "Layer#gxTouchBegan override me");
  return true;
}

void GxLayer::gxTouchMoved(GxTouch* touch, GxEvent* event) {
  if (m_scriptType != kGxScriptTypeNone) executeScriptTouchHandler(kGxTouchMoved, touch);
}

void GxLayer::gxTouchEnded(GxTouch* touch, GxEvent* event) {
  if (m_scriptType != kGxScriptTypeNone) executeScriptTouchHandler(kGxTouchEnded, touch);
}

void GxLayer::gxTouchCancelled(GxTouch* touch, GxEvent* event) {
  if (m_scriptType != kGxScriptTypeNone) executeScriptTouchHandler(kGxTouchCancelled, touch);
}

void GxLayer::gxTouchesBegan(GxSet* touches, GxEvent* event) {
  // The set variants send the same event codes as the single-touch ones; the engine tells them
  // apart by the method called.
  if (m_scriptType != kGxScriptTypeNone) executeScriptTouchesHandler(kGxTouchBegan, touches);
}

void GxLayer::gxTouchesMoved(GxSet* touches, GxEvent* event) {
  if (m_scriptType != kGxScriptTypeNone) executeScriptTouchesHandler(kGxTouchMoved, touches);
}

void GxLayer::gxTouchesEnded(GxSet* touches, GxEvent* event) {
  if (m_scriptType != kGxScriptTypeNone) executeScriptTouchesHandler(kGxTouchEnded, touches);
}

void GxLayer::gxTouchesCancelled(GxSet* touches, GxEvent* event) {
  if (m_scriptType != kGxScriptTypeNone) executeScriptTouchesHandler(kGxTouchCancelled, touches);
}

}  // namespace gx
