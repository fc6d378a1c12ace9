#include "nodes/GxNode.h"

#include <cmath>
#include <cstdio>

#include "GxDirector.h"
#include "actions/GxActionManager.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxPointExtension.h"
#include "effects/GxGrid.h"
#include "math/GxCamera.h"
#include "math/mxMatrixStack.h"
#include "nodes/GxComponentContainer.h"
#include "script/GxScriptSupport.h"

namespace gx {

namespace {

// Handed to each added or reordered child, so equal z keeps the order of those calls.
unsigned int g_globalOrderOfArrival = 1;

GxScriptEngineProtocol* scriptEngine() { return GxScriptEngineRegistry::sharedRegistry()->getScriptEngine(); }

// The shader program class derives from GxObject first, so the pointers coincide.
GxObject* asObject(GxGLProgram* program) { return reinterpret_cast<GxObject*>(program); }

mxMat4 affineToGLMatrix(const GxAffineTransform& t) {
  mxMat4 m = {};
  m.mat[0] = t.a;
  m.mat[1] = t.b;
  m.mat[4] = t.c;
  m.mat[5] = t.d;
  m.mat[12] = t.tx;
  m.mat[13] = t.ty;
  m.mat[10] = 1;
  m.mat[15] = 1;
  return m;
}

}  // namespace

GxNode::GxNode()
    : m_sAdditionalTransform(GxAffineTransformIdentity),
      m_sTransform(GxAffineTransformIdentity),
      m_sInverse(GxAffineTransformIdentity) {
  GxDirector* director = GxDirector::sharedDirector();
  m_pScheduler = director->getScheduler();
  GX_SAFE_RETAIN(m_pScheduler);
  m_pActionManager = director->getActionManager();
  GX_SAFE_RETAIN(m_pActionManager);
  if (GxScriptEngineProtocol* engine = scriptEngine()) m_eScriptType = engine->getScriptType();
  m_pComponentContainer = new GxComponentContainer(this);
}

GxNode::~GxNode() {
  unregisterScriptHandler();
  if (m_nUpdateScriptHandler) {
    if (GxScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(m_nUpdateScriptHandler);
  }
  // Components go first: removing them unschedules this node on the scheduler released below.
  m_pComponentContainer->removeAll();
  delete m_pComponentContainer;
  GX_SAFE_RELEASE(m_pActionManager);
  GX_SAFE_RELEASE(m_pScheduler);
  GX_SAFE_RELEASE(m_pCamera);
  GX_SAFE_RELEASE(m_pGrid);
  if (m_pShaderProgram) asObject(m_pShaderProgram)->release();
  GX_SAFE_RELEASE(m_pUserObject);
  GxObject* child = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, child) {
    if (child) static_cast<GxNode*>(child)->m_pParent = nullptr;
  }
  GX_SAFE_RELEASE(m_pChildren);
}

GxNode* GxNode::create() {
  auto* node = new GxNode();
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  return gxAutorelease(node);
}

bool GxNode::init() { return true; }

std::string GxNode::description() const {
  char text[48];
  snprintf(text, sizeof text, "<GxNode | Tag = %d>", m_nTag);
  return text;
}

void GxNode::markTransformDirty() {
  m_bTransformDirty = true;
  m_bInverseDirty = true;
}

void GxNode::updateAnchorPointInPoints() {
  m_obAnchorPointInPoints =
      GxPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
}

void GxNode::sendScriptEvent(int event) {
  if (m_eScriptType == kGxScriptTypeNone) return;
  if (GxScriptEngineProtocol* engine = scriptEngine()) engine->executeNodeEvent(this, event);
}

void GxNode::setZOrder(int zOrder) {
  storeZOrder(zOrder);
  if (m_pParent) m_pParent->reorderChild(this, zOrder);
}

void GxNode::storeZOrder(int zOrder) { m_nZOrder = zOrder; }
int GxNode::getZOrder() const { return m_nZOrder; }
void GxNode::setVertexZ(float vertexZ) { m_fVertexZ = vertexZ; }
float GxNode::getVertexZ() const { return m_fVertexZ; }

void GxNode::setScaleX(float scaleX) {
  m_fScaleX = scaleX;
  markTransformDirty();
}
float GxNode::getScaleX() const { return m_fScaleX; }

void GxNode::setScaleY(float scaleY) {
  m_fScaleY = scaleY;
  markTransformDirty();
}
float GxNode::getScaleY() const { return m_fScaleY; }

void GxNode::setScale(float scale) {
  m_fScaleX = m_fScaleY = scale;
  markTransformDirty();
}

float GxNode::getScale() const {
  GX_ASSERT(m_fScaleX == m_fScaleY, "GxNode#scale. ScaleX != ScaleY. Don't know which one to return");
  return m_fScaleX;
}

void GxNode::setScale(float scaleX, float scaleY) {
  m_fScaleX = scaleX;
  m_fScaleY = scaleY;
  markTransformDirty();
}

void GxNode::setPosition(const GxPoint& position) {
  m_obPosition = position;
  markTransformDirty();
}
const GxPoint& GxNode::getPosition() const { return m_obPosition; }
void GxNode::setPosition(float x, float y) { setPosition(GxPoint(x, y)); }
void GxNode::getPosition(float* x, float* y) const {
  *x = m_obPosition.x;
  *y = m_obPosition.y;
}
void GxNode::setPositionX(float x) { setPosition(GxPoint(x, m_obPosition.y)); }
float GxNode::getPositionX() const { return m_obPosition.x; }
void GxNode::setPositionY(float y) { setPosition(GxPoint(m_obPosition.x, y)); }
float GxNode::getPositionY() const { return m_obPosition.y; }

void GxNode::setSkewX(float skewX) {
  m_fSkewX = skewX;
  markTransformDirty();
}
float GxNode::getSkewX() const { return m_fSkewX; }
void GxNode::setSkewY(float skewY) {
  m_fSkewY = skewY;
  markTransformDirty();
}
float GxNode::getSkewY() const { return m_fSkewY; }

void GxNode::setAnchorPoint(const GxPoint& anchorPoint) {
  if (anchorPoint.equals(m_obAnchorPoint)) return;
  m_obAnchorPoint = anchorPoint;
  updateAnchorPointInPoints();
  markTransformDirty();
}
const GxPoint& GxNode::getAnchorPoint() const { return m_obAnchorPoint; }
const GxPoint& GxNode::getAnchorPointInPoints() const { return m_obAnchorPointInPoints; }

void GxNode::setContentSize(const GxSize& contentSize) {
  if (contentSize.equals(m_obContentSize)) return;
  m_obContentSize = contentSize;
  updateAnchorPointInPoints();
  markTransformDirty();
}
const GxSize& GxNode::getContentSize() const { return m_obContentSize; }

void GxNode::setVisible(bool visible) { m_bVisible = visible; }
bool GxNode::isVisible() const { return m_bVisible; }

void GxNode::setRotation(float rotation) {
  m_fRotationX = m_fRotationY = rotation;
  markTransformDirty();
}

float GxNode::getRotation() const {
  GX_ASSERT(m_fRotationX == m_fRotationY, "GxNode#rotation. RotationX != RotationY. Don't know which one to return");
  return m_fRotationX;
}

void GxNode::setRotationX(float rotationX) {
  m_fRotationX = rotationX;
  markTransformDirty();
}
float GxNode::getRotationX() const { return m_fRotationX; }
void GxNode::setRotationY(float rotationY) {
  m_fRotationY = rotationY;
  markTransformDirty();
}
float GxNode::getRotationY() const { return m_fRotationY; }

void GxNode::setOrderOfArrival(unsigned int orderOfArrival) { m_uOrderOfArrival = orderOfArrival; }
unsigned int GxNode::getOrderOfArrival() const { return m_uOrderOfArrival; }
void GxNode::setGLServerState(int state) { m_eGLServerState = state; }
int GxNode::getGLServerState() const { return m_eGLServerState; }

void GxNode::ignoreAnchorPointForPosition(bool ignore) {
  if (ignore == m_bIgnoreAnchorPointForPosition) return;
  m_bIgnoreAnchorPointForPosition = ignore;
  markTransformDirty();
}
bool GxNode::isIgnoreAnchorPointForPosition() const { return m_bIgnoreAnchorPointForPosition; }

void GxNode::addChild(GxNode* child) {
  GX_ASSERT(child, "Argument must be non-nil");
  if (!child) return;
  addChild(child, child->m_nZOrder, child->m_nTag);
}

void GxNode::addChild(GxNode* child, int zOrder) {
  GX_ASSERT(child, "Argument must be non-nil");
  if (!child) return;
  addChild(child, zOrder, child->m_nTag);
}

void GxNode::addChild(GxNode* child, int zOrder, int tag) {
  GX_ASSERT(child, "Argument must be non-nil");
  if (!child) return;
  GX_ASSERT(child->m_pParent == nullptr, "child already added. It can't be added again");

  if (!m_pChildren) {
    m_pChildren = GxArray::createWithCapacity(4);
    m_pChildren->retain();
  }
  m_bReorderChildDirty = true;
  m_pChildren->addObject(child);
  child->storeZOrder(zOrder);
  child->m_nTag = tag;
  child->setParent(this);
  child->setOrderOfArrival(g_globalOrderOfArrival++);

  if (m_bRunning) {
    child->onEnter();
    child->onEnterTransitionFinish();
  }
}

GxNode* GxNode::getChildByTag(int tag) {
  GX_ASSERT(tag != kGxNodeTagInvalid, "Invalid tag");
  GxObject* child = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, child) {
    auto* node = static_cast<GxNode*>(child);
    if (node && node->m_nTag == tag) return node;
  }
  return nullptr;
}

GxArray* GxNode::getChildren() { return m_pChildren; }
unsigned int GxNode::getChildrenCount() const { return m_pChildren ? m_pChildren->count() : 0; }
void GxNode::setParent(GxNode* parent) { m_pParent = parent; }
GxNode* GxNode::getParent() { return m_pParent; }

void GxNode::removeFromParent() { removeFromParentAndCleanup(true); }

void GxNode::removeFromParentAndCleanup(bool cleanup) {
  if (m_pParent) m_pParent->removeChild(this, cleanup);
}

void GxNode::removeChild(GxNode* child) { removeChild(child, true); }

void GxNode::removeChild(GxNode* child, bool cleanup) {
  if (!m_pChildren || !child) return;
  if (m_pChildren->containsObject(child)) detachChild(child, cleanup);
}

void GxNode::removeChildByTag(int tag) { removeChildByTag(tag, true); }

void GxNode::removeChildByTag(int tag, bool cleanup) {
  GX_ASSERT(tag != kGxNodeTagInvalid, "Invalid tag");
  GxNode* child = getChildByTag(tag);
  if (!child) {
    engineLog("gx: removeChildByTag(tag = %d): child not found!", tag);
  } else {
    removeChild(child, cleanup);
  }
}

void GxNode::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void GxNode::removeAllChildrenWithCleanup(bool cleanup) {
  if (!m_pChildren || m_pChildren->count() == 0) return;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    auto* child = static_cast<GxNode*>(object);
    if (!child) break;
    if (m_bRunning) {
      child->onExitTransitionStart();
      child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
  }
  m_pChildren->removeAllObjects();
}

void GxNode::detachChild(GxNode* child, bool cleanup) {
  // Exit first: the child may still look at its parent while it leaves the stage.
  if (m_bRunning) {
    child->onExitTransitionStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  child->setParent(nullptr);
  m_pChildren->removeObject(child);
}

void GxNode::reorderChild(GxNode* child, int zOrder) {
  GX_ASSERT(child, "Child must be non-nil");
  if (!child) return;
  m_bReorderChildDirty = true;
  child->setOrderOfArrival(g_globalOrderOfArrival++);
  child->storeZOrder(zOrder);
}

void GxNode::sortByZOrder(GxArray* nodes) {
  GxObject** items = nodes->data->arr;
  const unsigned int count = nodes->data->num;
  for (unsigned int i = 1; i < count; ++i) {
    auto* moving = static_cast<GxNode*>(items[i]);
    int j = static_cast<int>(i) - 1;
    while (j >= 0) {
      auto* other = static_cast<GxNode*>(items[j]);
      const bool before = moving->m_nZOrder < other->m_nZOrder ||
                          (moving->m_nZOrder == other->m_nZOrder && moving->m_uOrderOfArrival < other->m_uOrderOfArrival);
      if (!before) break;
      items[j + 1] = items[j];
      --j;
    }
    items[j + 1] = moving;
  }
}

void GxNode::sortAllChildren() {
  if (!m_bReorderChildDirty || !m_pChildren) return;
  sortByZOrder(m_pChildren);
  m_bReorderChildDirty = false;
}

int GxNode::getTag() const { return m_nTag; }
void GxNode::setTag(int tag) { m_nTag = tag; }
void* GxNode::getUserData() { return m_pUserData; }
void GxNode::setUserData(void* userData) { m_pUserData = userData; }
GxObject* GxNode::getUserObject() { return m_pUserObject; }

void GxNode::setUserObject(GxObject* userObject) {
  if (userObject == m_pUserObject) return;
  GX_SAFE_RETAIN(userObject);
  GX_SAFE_RELEASE(m_pUserObject);
  m_pUserObject = userObject;
}

GxGLProgram* GxNode::getShaderProgram() { return m_pShaderProgram; }

void GxNode::setShaderProgram(GxGLProgram* program) {
  if (program == m_pShaderProgram) return;
  if (program) asObject(program)->retain();
  if (m_pShaderProgram) asObject(m_pShaderProgram)->release();
  m_pShaderProgram = program;
}

void GxNode::setGrid(GxGridBase* grid) {
  if (grid == m_pGrid) return;
  GX_SAFE_RETAIN(grid);
  GX_SAFE_RELEASE(m_pGrid);
  m_pGrid = grid;
}

GxCamera* GxNode::getCamera() {
  if (!m_pCamera) m_pCamera = new GxCamera();
  return m_pCamera;
}

bool GxNode::isRunning() const { return m_bRunning; }

void GxNode::registerScriptHandler(int handler) {
  unregisterScriptHandler();
  m_nScriptHandler = handler;
}

void GxNode::unregisterScriptHandler() {
  if (!m_nScriptHandler) return;
  if (GxScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(m_nScriptHandler);
  m_nScriptHandler = 0;
}

void GxNode::onEnter() {
  m_bRunning = true;
  sendScriptEvent(kGxNodeOnEnter);
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    auto* child = static_cast<GxNode*>(object);
    if (!child) break;
    if (!child->isRunning()) child->onEnter();
  }
  resumeSchedulerAndActions();
}

void GxNode::onEnterTransitionFinish() {
  sendScriptEvent(kGxNodeOnEnterTransitionDidFinish);
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    if (!object) break;
    static_cast<GxNode*>(object)->onEnterTransitionFinish();
  }
}

void GxNode::onExitTransitionStart() {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    if (!object) break;
    static_cast<GxNode*>(object)->onExitTransitionStart();
  }
  sendScriptEvent(kGxNodeOnExitTransitionDidStart);
}

void GxNode::onExit() {
  pauseSchedulerAndActions();
  m_bRunning = false;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    if (!object) break;
    static_cast<GxNode*>(object)->onExit();
  }
  sendScriptEvent(kGxNodeOnExit);
}

void GxNode::cleanup() {
  stopAllActions();
  m_pScheduler->unscheduleAllForTarget(this);
  sendScriptEvent(kGxNodeOnCleanup);
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    if (!object) break;
    static_cast<GxNode*>(object)->cleanup();
  }
}

void GxNode::draw() {}

void GxNode::visit() {
  if (!m_bVisible) return;
  mxGLPushMatrix();
  const bool gridActive = m_pGrid && m_pGrid->isActive();
  if (gridActive) m_pGrid->beforeDraw();
  transform();

  if (m_pChildren && m_pChildren->count() > 0) {
    sortAllChildren();
    unsigned int i = 0;
    for (; i < m_pChildren->data->num; ++i) {
      auto* child = static_cast<GxNode*>(m_pChildren->data->arr[i]);
      if (!child || child->m_nZOrder >= 0) break;
      child->visit();
    }
    draw();
    // The count is read again each round: a child's visit may append siblings.
    for (; i < m_pChildren->data->num; ++i) {
      if (auto* child = static_cast<GxNode*>(m_pChildren->data->arr[i])) child->visit();
    }
  } else {
    draw();
  }

  m_uOrderOfArrival = 0;
  // Paired with beforeDraw so the grid's frame buffer is always unbound.
  if (gridActive) m_pGrid->afterDraw(this);
  mxGLPopMatrix();
}

GxRect GxNode::boundingBox() {
  GxRect rect(0, 0, m_obContentSize.width, m_obContentSize.height);
  return GxRectApplyAffineTransform(rect, nodeToParentTransform());
}

void GxNode::setActionManager(GxActionManager* actionManager) {
  if (actionManager == m_pActionManager) return;
  stopAllActions();
  GX_SAFE_RETAIN(actionManager);
  GX_SAFE_RELEASE(m_pActionManager);
  m_pActionManager = actionManager;
}

GxActionManager* GxNode::getActionManager() { return m_pActionManager; }

void GxNode::setScheduler(GxScheduler* scheduler) {
  if (scheduler == m_pScheduler) return;
  if (m_pScheduler) m_pScheduler->unscheduleAllForTarget(this);
  GX_SAFE_RETAIN(scheduler);
  GX_SAFE_RELEASE(m_pScheduler);
  m_pScheduler = scheduler;
}

GxScheduler* GxNode::getScheduler() { return m_pScheduler; }

void GxNode::updateTransform() {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    if (!object) break;
    static_cast<GxNode*>(object)->updateTransform();
  }
}

GxAffineTransform GxNode::nodeToParentTransform() {
  if (!m_bTransformDirty) return m_sTransform;

  float x = m_obPosition.x;
  float y = m_obPosition.y;
  if (m_bIgnoreAnchorPointForPosition) {
    x += m_obAnchorPointInPoints.x;
    y += m_obAnchorPointInPoints.y;
  }

  float cx = 1, sx = 0, cy = 1, sy = 0;
  if (m_fRotationX != 0 || m_fRotationY != 0) {
    const float radiansX = -m_fRotationX * kGxDegreesToRadians;
    const float radiansY = -m_fRotationY * kGxDegreesToRadians;
    cx = cosf(radiansX);
    sx = sinf(radiansX);
    cy = cosf(radiansY);
    sy = sinf(radiansY);
  }

  const bool needsSkew = m_fSkewX != 0 || m_fSkewY != 0;
  const float ax = m_obAnchorPointInPoints.x;
  const float ay = m_obAnchorPointInPoints.y;
  // Without skew the anchor offset folds into the translation; with skew it is applied after.
  if (!needsSkew && !m_obAnchorPointInPoints.equals(GxPointZero)) {
    x += sx * ay * m_fScaleY - cy * ax * m_fScaleX;
    y += -sy * ax * m_fScaleX - cx * ay * m_fScaleY;
  }

  m_sTransform = GxAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);

  if (needsSkew) {
    GxAffineTransform skew = GxAffineTransformMake(1.0f, tanf(m_fSkewY * kGxDegreesToRadians),
                                                   tanf(m_fSkewX * kGxDegreesToRadians), 1.0f, 0.0f, 0.0f);
    m_sTransform = GxAffineTransformConcat(skew, m_sTransform);
    if (!m_obAnchorPointInPoints.equals(GxPointZero)) {
      m_sTransform = GxAffineTransformTranslate(m_sTransform, -ax, -ay);
    }
  }

  if (m_bAdditionalTransformDirty) {
    m_sTransform = GxAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
    m_bAdditionalTransformDirty = false;
  }
  m_bTransformDirty = false;
  return m_sTransform;
}

GxAffineTransform GxNode::parentToNodeTransform() {
  if (m_bInverseDirty) {
    m_sInverse = GxAffineTransformInvert(nodeToParentTransform());
    m_bInverseDirty = false;
  }
  return m_sInverse;
}

GxAffineTransform GxNode::nodeToWorldTransform() {
  GxAffineTransform t = nodeToParentTransform();
  for (GxNode* p = m_pParent; p; p = p->getParent()) t = GxAffineTransformConcat(t, p->nodeToParentTransform());
  return t;
}

GxAffineTransform GxNode::worldToNodeTransform() { return GxAffineTransformInvert(nodeToWorldTransform()); }

bool GxNode::addComponent(GxComponent* component) { return m_pComponentContainer->add(component); }
bool GxNode::removeComponent(const char* name) { return m_pComponentContainer->remove(name); }
bool GxNode::removeComponent(GxComponent* component) { return m_pComponentContainer->remove(component); }
void GxNode::removeAllComponents() { m_pComponentContainer->removeAll(); }
GxComponent* GxNode::getComponent(const char* name) const { return m_pComponentContainer->get(name); }

GxAction* GxNode::runAction(GxAction* action) {
  GX_ASSERT(action, "Argument must be non-nil");
  if (!action) return nullptr;
  m_pActionManager->addAction(action, this, !m_bRunning);
  return action;
}

void GxNode::stopAllActions() { m_pActionManager->removeAllActionsFromTarget(this); }
void GxNode::stopAction(GxAction* action) { m_pActionManager->removeAction(action); }

void GxNode::stopActionByTag(int tag) {
  GX_ASSERT(tag != kGxNodeTagInvalid, "Invalid tag");
  m_pActionManager->removeActionByTag(tag, this);
}

GxAction* GxNode::getActionByTag(int tag) {
  GX_ASSERT(tag != kGxNodeTagInvalid, "Invalid tag");
  return m_pActionManager->getActionByTag(tag, this);
}

unsigned int GxNode::numberOfRunningActions() { return m_pActionManager->numberOfRunningActionsInTarget(this); }

void GxNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void GxNode::scheduleUpdateWithPriority(int priority) {
  m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void GxNode::scheduleUpdateWithPriorityLua(int handler, int priority) {
  unscheduleUpdate();
  m_nUpdateScriptHandler = handler;
  m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void GxNode::unscheduleUpdate() {
  m_pScheduler->unscheduleUpdateForTarget(this);
  if (m_nUpdateScriptHandler) {
    if (GxScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(m_nUpdateScriptHandler);
    m_nUpdateScriptHandler = 0;
  }
}

void GxNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
  GX_ASSERT(selector, "Argument must be non-nil");
  GX_ASSERT(interval >= 0, "Argument must be positive");
  m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

void GxNode::schedule(SEL_SCHEDULE selector, float interval) {
  schedule(selector, interval, kGxSchedulerRepeatForever, 0.0f);
}

void GxNode::unschedule(SEL_SCHEDULE selector) {
  if (!selector) return;
  m_pScheduler->unscheduleSelector(selector, this);
}

void GxNode::pauseSchedulerAndActions() {
  m_pScheduler->pauseTarget(this);
  m_pActionManager->pauseTarget(this);
}

void GxNode::resumeSchedulerAndActions() {
  m_pScheduler->resumeTarget(this);
  m_pActionManager->resumeTarget(this);
}

void GxNode::update(float dt) {
  if (m_nUpdateScriptHandler) {
    if (GxScriptEngineProtocol* engine = scriptEngine()) engine->executeSchedule(m_nUpdateScriptHandler, dt, this);
  }
  if (!m_pComponentContainer->isEmpty()) m_pComponentContainer->visit(dt);
}

void GxNode::transform() {
  mxMat4 matrix = affineToGLMatrix(nodeToParentTransform());
  matrix.mat[14] = m_fVertexZ;
  mxGLMultMatrix(&matrix);

  // With an active grid the camera is applied when the grid blits.
  if (m_pCamera && !(m_pGrid && m_pGrid->isActive())) {
    if (m_obAnchorPointInPoints.x == 0 && m_obAnchorPointInPoints.y == 0) {
      m_pCamera->locate();
    } else {
      mxGLTranslatef(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0);
      m_pCamera->locate();
      mxGLTranslatef(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y, 0);
    }
  }
}

void GxNode::transformAncestors() {
  if (m_pParent) {
    m_pParent->transformAncestors();
    m_pParent->transform();
  }
}

GxPoint GxNode::convertToNodeSpace(const GxPoint& worldPoint) {
  return GxPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

GxPoint GxNode::convertToWorldSpace(const GxPoint& nodePoint) {
  return GxPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

GxPoint GxNode::convertToNodeSpaceAR(const GxPoint& worldPoint) {
  GxPoint p = convertToNodeSpace(worldPoint);
  return GxPoint(p.x - m_obAnchorPointInPoints.x, p.y - m_obAnchorPointInPoints.y);
}

GxPoint GxNode::convertToWorldSpaceAR(const GxPoint& nodePoint) {
  return convertToWorldSpace(GxPoint(nodePoint.x + m_obAnchorPointInPoints.x, nodePoint.y + m_obAnchorPointInPoints.y));
}

void GxNode::setAdditionalTransform(const GxAffineTransform& additionalTransform) {
  m_sAdditionalTransform = additionalTransform;
  markTransformDirty();
  m_bAdditionalTransformDirty = true;
}

}  // namespace gx
