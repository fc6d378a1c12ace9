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
  m_obAnchorPoint = GxPoint(0.5f, 0.5f);
  m_bIgnoreAnchorPointForPosition = true;
}

GxLayer::~GxLayer() {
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
  setContentSize(current->getWinSize());
  m_bTouchEnabled = false;
  m_bAccelerometerEnabled = false;
  return true;
}

void GxLayer::registerWithTouchDispatcher() {
  GxTouchDispatcher* dispatcher = director()->getTouchDispatcher();
  if (!dispatcher) return;
  if (m_pScriptTouchHandlerEntry) {
    if (!m_pScriptTouchHandlerEntry->isMultiTouches()) {
      dispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                      m_pScriptTouchHandlerEntry->getSwallowsTouches());
    } else {
      dispatcher->addStandardDelegate(this, 0);
    }
  } else if (m_eTouchMode == kGxTouchesOneByOne) {
    dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
  } else {
    dispatcher->addStandardDelegate(this, 0);
  }
}

void GxLayer::registerScriptTouchHandler(int handler, bool isMultiTouches, int priority, bool swallowsTouches) {
  unregisterScriptTouchHandler();
  m_pScriptTouchHandlerEntry = GxTouchScriptHandlerEntry::create(handler, isMultiTouches, priority, swallowsTouches);
  m_pScriptTouchHandlerEntry->retain();
}

void GxLayer::unregisterScriptTouchHandler() { GX_SAFE_RELEASE_NULL(m_pScriptTouchHandlerEntry); }

void GxLayer::registerScriptKeypadHandler(int handler) {
  unregisterScriptKeypadHandler();
  m_pScriptKeypadHandlerEntry = GxScriptHandlerEntry::create(handler);
  m_pScriptKeypadHandlerEntry->retain();
}

void GxLayer::unregisterScriptKeypadHandler() { GX_SAFE_RELEASE_NULL(m_pScriptKeypadHandlerEntry); }

void GxLayer::registerScriptAccelerateHandler(int handler) {
  unregisterScriptAccelerateHandler();
  m_pScriptAccelerateHandlerEntry = GxScriptHandlerEntry::create(handler);
  m_pScriptAccelerateHandlerEntry->retain();
}

void GxLayer::unregisterScriptAccelerateHandler() { GX_SAFE_RELEASE_NULL(m_pScriptAccelerateHandlerEntry); }

int GxLayer::executeScriptTouchHandler(int eventType, GxTouch* touch) {
  GxScriptEngineProtocol* engine = scriptEngine();
  return engine ? engine->executeLayerTouchEvent(this, eventType, touch) : 0;
}

int GxLayer::executeScriptTouchesHandler(int eventType, GxSet* touches) {
  GxScriptEngineProtocol* engine = scriptEngine();
  return engine ? engine->executeLayerTouchesEvent(this, eventType, touches) : 0;
}

void GxLayer::setTouchEnabled(bool enabled) {
  if (m_bTouchEnabled == enabled) return;
  m_bTouchEnabled = enabled;
  if (!m_bRunning) return;
  if (enabled) {
    registerWithTouchDispatcher();
  } else if (GxTouchDispatcher* dispatcher = director()->getTouchDispatcher()) {
    dispatcher->removeDelegate(this);
  }
}

void GxLayer::setTouchMode(int mode) {
  if (m_eTouchMode == mode) return;
  m_eTouchMode = mode;
  if (m_bTouchEnabled) {
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

void GxLayer::setTouchPriority(int priority) {
  if (m_nTouchPriority == priority) return;
  m_nTouchPriority = priority;
  if (m_bTouchEnabled) {
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

void GxLayer::setAccelerometerEnabled(bool enabled) {
  if (m_bAccelerometerEnabled == enabled) return;
  m_bAccelerometerEnabled = enabled;
  if (!m_bRunning) return;
  if (GxAccelerometer* accelerometer = director()->getAccelerometer()) {
    accelerometer->setDelegate(enabled ? this : nullptr);
  }
}

void GxLayer::setAccelerometerInterval(double interval) {
  if (!m_bAccelerometerEnabled || !m_bRunning) return;
  if (GxAccelerometer* accelerometer = director()->getAccelerometer()) {
    accelerometer->setAccelerometerInterval(static_cast<float>(interval));
  }
}

void GxLayer::setKeypadEnabled(bool enabled) {
  if (m_bKeypadEnabled == enabled) return;
  m_bKeypadEnabled = enabled;
  if (!m_bRunning) return;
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
  if ((m_pScriptKeypadHandlerEntry || m_eScriptType == kGxScriptTypeJavascript) && engine) {
    engine->executeLayerKeypadEvent(this, kTypeBackClicked);
  }
}

void GxLayer::keyMenuClicked() {
  GxScriptEngineProtocol* engine = scriptEngine();
  if (m_pScriptKeypadHandlerEntry && engine) engine->executeLayerKeypadEvent(this, kTypeMenuClicked);
}

void GxLayer::didAccelerate(GxAcceleration* accelerationValue) {
  if (m_eScriptType == kGxScriptTypeNone) return;
  if (GxScriptEngineProtocol* engine = scriptEngine()) engine->executeAccelerometerEvent(this, accelerationValue);
}

void GxLayer::onEnter() {
  if (m_bTouchEnabled) registerWithTouchDispatcher();
  GxNode::onEnter();
  GxDirector* current = director();
  if (m_bAccelerometerEnabled) {
    if (GxAccelerometer* accelerometer = current->getAccelerometer()) accelerometer->setDelegate(this);
  }
  if (m_bKeypadEnabled) {
    if (GxKeypadDispatcher* dispatcher = current->getKeypadDispatcher()) dispatcher->addDelegate(this);
  }
}

void GxLayer::onEnterTransitionFinish() {
  if (m_bAccelerometerEnabled) {
    if (GxAccelerometer* accelerometer = director()->getAccelerometer()) accelerometer->setDelegate(this);
  }
  GxNode::onEnterTransitionFinish();
}

void GxLayer::onExit() {
  GxDirector* current = director();
  if (m_bTouchEnabled) {
    if (GxTouchDispatcher* dispatcher = current->getTouchDispatcher()) dispatcher->removeDelegate(this);
  }
  if (m_bAccelerometerEnabled) {
    if (GxAccelerometer* accelerometer = current->getAccelerometer()) accelerometer->setDelegate(nullptr);
  }
  if (m_bKeypadEnabled) {
    if (GxKeypadDispatcher* dispatcher = current->getKeypadDispatcher()) dispatcher->removeDelegate(this);
  }
  GxNode::onExit();
}

bool GxLayer::gxTouchBegan(GxTouch* touch, GxEvent* event) {
  if (m_eScriptType != kGxScriptTypeNone) return executeScriptTouchHandler(kGxTouchBegan, touch) != 0;
  GX_ASSERT(false, "Layer#gxTouchBegan override me");
  return true;
}

void GxLayer::gxTouchMoved(GxTouch* touch, GxEvent* event) {
  if (m_eScriptType != kGxScriptTypeNone) executeScriptTouchHandler(kGxTouchMoved, touch);
}

void GxLayer::gxTouchEnded(GxTouch* touch, GxEvent* event) {
  if (m_eScriptType != kGxScriptTypeNone) executeScriptTouchHandler(kGxTouchEnded, touch);
}

void GxLayer::gxTouchCancelled(GxTouch* touch, GxEvent* event) {
  if (m_eScriptType != kGxScriptTypeNone) executeScriptTouchHandler(kGxTouchCancelled, touch);
}

void GxLayer::gxTouchesBegan(GxSet* touches, GxEvent* event) {
  if (m_eScriptType != kGxScriptTypeNone) executeScriptTouchesHandler(kGxTouchBegan, touches);
}

void GxLayer::gxTouchesMoved(GxSet* touches, GxEvent* event) {
  if (m_eScriptType != kGxScriptTypeNone) executeScriptTouchesHandler(kGxTouchMoved, touches);
}

void GxLayer::gxTouchesEnded(GxSet* touches, GxEvent* event) {
  if (m_eScriptType != kGxScriptTypeNone) executeScriptTouchesHandler(kGxTouchEnded, touches);
}

void GxLayer::gxTouchesCancelled(GxSet* touches, GxEvent* event) {
  if (m_eScriptType != kGxScriptTypeNone) executeScriptTouchesHandler(kGxTouchCancelled, touches);
}

}  // namespace gx
