/*
 * Implements the scene-graph node: a tree of reference-counted objects that carry a cached 2D
 * transform, draw in z order and pass life-cycle calls down to their children. Transform setters
 * store a value and raise dirty flags; the matrix and the child order are rebuilt when drawing or
 * a coordinate conversion next needs them. A child added to a running node enters at once, and a
 * removed one exits before its parent link is cut. Timers and actions follow the running flag:
 * those started outside the stage are registered paused, onEnter resumes them, onExit pauses them
 * and cleanup removes them.
 */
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

// Can be null, so each caller tests the result before using it.
GxScriptEngineProtocol* scriptEngine() { return GxScriptEngineRegistry::sharedRegistry()->getScriptEngine(); }

// The shader program class derives from GxObject first, so the pointers coincide.
GxObject* asObject(GxGLProgram* program) { return reinterpret_cast<GxObject*>(program); }

mxMat4 affineToGLMatrix(const GxAffineTransform& t) {
  // Zero-filled first, because only the affine terms and the diagonal are set below. The layout is
  // column-major: a and b form the first column, c and d the second, and the translation sits in
  // elements 12 and 13. Element 10 is 1 so z passes through unscaled.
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
    : m_additionalTransform(GxAffineTransformIdentity),
      m_transform(GxAffineTransformIdentity),
      m_inverse(GxAffineTransformIdentity) {
  // The node takes its own references to the director's current scheduler and action manager, so
  // both stay alive for the unregistering done in the destructor.
  GxDirector* director = GxDirector::sharedDirector();
  m_scheduler = director->getScheduler();
  GX_SAFE_RETAIN(m_scheduler);
  m_actionManager = director->getActionManager();
  GX_SAFE_RETAIN(m_actionManager);
  if (GxScriptEngineProtocol* engine = scriptEngine()) m_scriptType = engine->getScriptType();
  m_componentContainer = new GxComponentContainer(this);
}

GxNode::~GxNode() {
  unregisterScriptHandler();
  // The update handler is separate from the life-cycle handler dropped above, and is still held if
  // unscheduleUpdate was not called.
  if (m_updateScriptHandler) {
    if (GxScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(m_updateScriptHandler);
  }
  // Components go first: removing them unschedules this node on the scheduler released below.
  m_componentContainer->removeAll();
  delete m_componentContainer;
  GX_SAFE_RELEASE(m_actionManager);
  GX_SAFE_RELEASE(m_scheduler);
  GX_SAFE_RELEASE(m_camera);
  GX_SAFE_RELEASE(m_grid);
  if (m_shaderProgram) asObject(m_shaderProgram)->release();
  GX_SAFE_RELEASE(m_userObject);
  GxObject* child = nullptr;
  GX_ARRAY_FOREACH(m_children, child) {
    // A child retained elsewhere outlives this node, so its unretained parent pointer is cleared
    // before the array lets go of it.
    if (child) static_cast<GxNode*>(child)->m_parent = nullptr;
  }
  GX_SAFE_RELEASE(m_children);
}

// The result is autoreleased: a caller that wants to keep it must retain it or add it to a parent.
// A failed init deletes the node directly, since no one else holds it yet.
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
  // The longest text, with an 11-character tag such as -2147483648, takes 29 bytes with its
  // terminator.
  char text[48];
  snprintf(text, sizeof text, "<GxNode | Tag = %d>", m_tag);
  return text;
}

// Both flags are raised together because the inverse is derived from the transform. Descendants
// need no flag: their caches are relative to their parent, and world transforms are built anew on
// each call.
void GxNode::markTransformDirty() {
  m_transformDirty = true;
  m_inverseDirty = true;
}

// Must run after either input changes. A 200 by 100 node with anchor (0.5, 0.5) gets (100, 50);
// values outside 0..1 are not clamped and put the anchor outside the content.
void GxNode::updateAnchorPointInPoints() {
  m_anchorPointInPoints =
      GxPoint(m_contentSize.width * m_anchorPoint.x, m_contentSize.height * m_anchorPoint.y);
}

void GxNode::sendScriptEvent(int event) {
  // The script type was read in the constructor, while the engine is looked up again for each
  // event.
  if (m_scriptType == kGxScriptTypeNone) return;
  if (GxScriptEngineProtocol* engine = scriptEngine()) engine->executeNodeEvent(this, event);
}

// Without a parent only the value is kept, and the one-argument addChild picks it up later. With a
// parent, reorderChild also gives the node a new arrival number, even if z is unchanged.
void GxNode::setZOrder(int zOrder) {
  storeZOrder(zOrder);
  if (m_parent) m_parent->reorderChild(this, zOrder);
}

void GxNode::storeZOrder(int zOrder) { m_zOrder = zOrder; }
int GxNode::getZOrder() const { return m_zOrder; }
// Needs no dirty flag: transform() writes this value into the matrix on each call, outside the
// cached affine part.
void GxNode::setVertexZ(float vertexZ) { m_vertexZ = vertexZ; }
float GxNode::getVertexZ() const { return m_vertexZ; }

void GxNode::setScaleX(float scaleX) {
  m_scaleX = scaleX;
  markTransformDirty();
}
float GxNode::getScaleX() const { return m_scaleX; }

void GxNode::setScaleY(float scaleY) {
  m_scaleY = scaleY;
  markTransformDirty();
}
float GxNode::getScaleY() const { return m_scaleY; }

void GxNode::setScale(float scale) {
  m_scaleX = m_scaleY = scale;
  markTransformDirty();
}

float GxNode::getScale() const {
  GX_ASSERT(m_scaleX == m_scaleY, "GxNode#scale. ScaleX != ScaleY. Don't know which one to return");
  return m_scaleX;
}

void GxNode::setScale(float scaleX, float scaleY) {
  m_scaleX = scaleX;
  m_scaleY = scaleY;
  markTransformDirty();
}

void GxNode::setPosition(const GxPoint& position) {
  m_position = position;
  markTransformDirty();
}
const GxPoint& GxNode::getPosition() const { return m_position; }
void GxNode::setPosition(float x, float y) { setPosition(GxPoint(x, y)); }
// Both outputs are written unconditionally, so neither pointer may be null.
void GxNode::getPosition(float* x, float* y) const {
  *x = m_position.x;
  *y = m_position.y;
}
void GxNode::setPositionX(float x) { setPosition(GxPoint(x, m_position.y)); }
float GxNode::getPositionX() const { return m_position.x; }
void GxNode::setPositionY(float y) { setPosition(GxPoint(m_position.x, y)); }
float GxNode::getPositionY() const { return m_position.y; }

void GxNode::setSkewX(float skewX) {
  m_skewX = skewX;
  markTransformDirty();
}
float GxNode::getSkewX() const { return m_skewX; }
void GxNode::setSkewY(float skewY) {
  m_skewY = skewY;
  markTransformDirty();
}
float GxNode::getSkewY() const { return m_skewY; }

void GxNode::setAnchorPoint(const GxPoint& anchorPoint) {
  if (anchorPoint.equals(m_anchorPoint)) return;
  m_anchorPoint = anchorPoint;
  updateAnchorPointInPoints();
  markTransformDirty();
}
const GxPoint& GxNode::getAnchorPoint() const { return m_anchorPoint; }
const GxPoint& GxNode::getAnchorPointInPoints() const { return m_anchorPointInPoints; }

void GxNode::setContentSize(const GxSize& contentSize) {
  if (contentSize.equals(m_contentSize)) return;
  m_contentSize = contentSize;
  updateAnchorPointInPoints();
  markTransformDirty();
}
const GxSize& GxNode::getContentSize() const { return m_contentSize; }

void GxNode::setVisible(bool visible) { m_visible = visible; }
bool GxNode::isVisible() const { return m_visible; }

void GxNode::setRotation(float rotation) {
  m_rotationX = m_rotationY = rotation;
  markTransformDirty();
}

float GxNode::getRotation() const {
  GX_ASSERT(m_rotationX == m_rotationY, "GxNode#rotation. RotationX != RotationY. Don't know which one to return");
  return m_rotationX;
}

void GxNode::setRotationX(float rotationX) {
  m_rotationX = rotationX;
  markTransformDirty();
}
float GxNode::getRotationX() const { return m_rotationX; }
void GxNode::setRotationY(float rotationY) {
  m_rotationY = rotationY;
  markTransformDirty();
}
float GxNode::getRotationY() const { return m_rotationY; }

void GxNode::setOrderOfArrival(unsigned int orderOfArrival) { m_orderOfArrival = orderOfArrival; }
unsigned int GxNode::getOrderOfArrival() const { return m_orderOfArrival; }
void GxNode::setGLServerState(int state) { m_glServerState = state; }
int GxNode::getGLServerState() const { return m_glServerState; }

// Changes how the stored position is read, not the position itself, so the node shifts by its
// anchor offset at the next recomputation.
void GxNode::ignoreAnchorPointForPosition(bool ignore) {
  if (ignore == m_ignoreAnchorPointForPosition) return;
  m_ignoreAnchorPointForPosition = ignore;
  markTransformDirty();
}
bool GxNode::isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

void GxNode::addChild(GxNode* child) {
  GX_ASSERT(child, "Argument must be non-nil");
  if (!child) return;
  addChild(child, child->m_zOrder, child->m_tag);
}

void GxNode::addChild(GxNode* child, int zOrder) {
  GX_ASSERT(child, "Argument must be non-nil");
  if (!child) return;
  addChild(child, zOrder, child->m_tag);
}

// The child must have no parent: detach it from the old one first. The array is created on the
// first call, so leaf nodes carry none.
void GxNode::addChild(GxNode* child, int zOrder, int tag) {
  GX_ASSERT(child, "Argument must be non-nil");
  if (!child) return;
  GX_ASSERT(child->m_parent == nullptr, "child already added. It can't be added again");

  if (!m_children) {
    m_children = GxArray::createWithCapacity(4);
    // The factory's reference belongs to the autorelease pool; this one keeps the array until the
    // destructor releases it.
    m_children->retain();
  }
  m_reorderChildDirty = true;
  m_children->addObject(child);
  child->storeZOrder(zOrder);
  child->m_tag = tag;
  child->setParent(this);
  child->setOrderOfArrival(g_globalOrderOfArrival++);

  // The parent has already entered, so its own onEnter will not reach this child. Both calls come
  // last, when the parent link, z and tag are in place for the child's handlers.
  if (m_running) {
    child->onEnter();
    child->onEnterTransitionFinish();
  }
}

// Searches direct children only and returns the first match in current array order, so with
// duplicate tags the result can change after a sort.
GxNode* GxNode::getChildByTag(int tag) {
  GX_ASSERT(tag != kGxNodeTagInvalid, "Invalid tag");
  GxObject* child = nullptr;
  GX_ARRAY_FOREACH(m_children, child) {
    auto* node = static_cast<GxNode*>(child);
    if (node && node->m_tag == tag) return node;
  }
  return nullptr;
}

GxArray* GxNode::getChildren() { return m_children; }
unsigned int GxNode::getChildrenCount() const { return m_children ? m_children->count() : 0; }
void GxNode::setParent(GxNode* parent) { m_parent = parent; }
GxNode* GxNode::getParent() { return m_parent; }

void GxNode::removeFromParent() { removeFromParentAndCleanup(true); }

void GxNode::removeFromParentAndCleanup(bool cleanup) {
  if (m_parent) m_parent->removeChild(this, cleanup);
}

void GxNode::removeChild(GxNode* child) { removeChild(child, true); }

void GxNode::removeChild(GxNode* child, bool cleanup) {
  if (!m_children || !child) return;
  // The membership test makes removing some other node's child a no-op, instead of cutting that
  // child's link to its real parent.
  if (m_children->containsObject(child)) detachChild(child, cleanup);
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

// Same steps as detachChild for each child, but the array is emptied once after the loop, so it is
// not altered while being walked.
void GxNode::removeAllChildrenWithCleanup(bool cleanup) {
  if (!m_children || m_children->count() == 0) return;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_children, object) {
    auto* child = static_cast<GxNode*>(object);
    if (!child) break;
    if (m_running) {
      child->onExitTransitionStart();
      child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
  }
  m_children->removeAllObjects();
}

void GxNode::detachChild(GxNode* child, bool cleanup) {
  // Exit first: the child may still look at its parent while it leaves the stage.
  if (m_running) {
    child->onExitTransitionStart();
    child->onExit();
  }
  // Without cleanup the timers and actions stay registered but paused, and resume when the child
  // is added to a running node again.
  if (cleanup) child->cleanup();
  child->setParent(nullptr);
  // Comes last because it may drop the final reference and destroy the child.
  m_children->removeObject(child);
}

// Changes only the sort keys and the flag. The array keeps its order until sortAllChildren runs,
// so a call made while the children are being visited does not move entries under the loop.
void GxNode::reorderChild(GxNode* child, int zOrder) {
  GX_ASSERT(child, "Child must be non-nil");
  if (!child) return;
  m_reorderChildDirty = true;
  child->setOrderOfArrival(g_globalOrderOfArrival++);
  child->storeZOrder(zOrder);
}

// Shifts the raw pointers in place, which leaves reference counts untouched; entries must be
// non-null nodes. With (z, arrival) pairs (0,4), (1,5), (0,6), the last entry passes (1,5) and
// stops at (0,4), as 6 is not below 4, giving (0,4), (0,6), (1,5).
void GxNode::sortByZOrder(GxArray* nodes) {
  GxObject** items = nodes->data->arr;
  const unsigned int count = nodes->data->num;
  for (unsigned int i = 1; i < count; ++i) {
    auto* moving = static_cast<GxNode*>(items[i]);
    int j = static_cast<int>(i) - 1;
    while (j >= 0) {
      auto* other = static_cast<GxNode*>(items[j]);
      const bool before = moving->m_zOrder < other->m_zOrder ||
                          (moving->m_zOrder == other->m_zOrder && moving->m_orderOfArrival < other->m_orderOfArrival);
      if (!before) break;
      items[j + 1] = items[j];
      --j;
    }
    items[j + 1] = moving;
  }
}

void GxNode::sortAllChildren() {
  if (!m_reorderChildDirty || !m_children) return;
  sortByZOrder(m_children);
  m_reorderChildDirty = false;
}

int GxNode::getTag() const { return m_tag; }
void GxNode::setTag(int tag) { m_tag = tag; }
void* GxNode::getUserData() { return m_userData; }
void GxNode::setUserData(void* userData) { m_userData = userData; }
GxObject* GxNode::getUserObject() { return m_userObject; }

void GxNode::setUserObject(GxObject* userObject) {
  if (userObject == m_userObject) return;
  // Retained before the old object is released, because that release may destroy an object holding
  // the last other reference to the new one. Null clears the slot.
  GX_SAFE_RETAIN(userObject);
  GX_SAFE_RELEASE(m_userObject);
  m_userObject = userObject;
}

GxGLProgram* GxNode::getShaderProgram() { return m_shaderProgram; }

void GxNode::setShaderProgram(GxGLProgram* program) {
  if (program == m_shaderProgram) return;
  // Same order as in setUserObject: retain the new program, then release the old.
  if (program) asObject(program)->retain();
  if (m_shaderProgram) asObject(m_shaderProgram)->release();
  m_shaderProgram = program;
}

void GxNode::setGrid(GxGridBase* grid) {
  if (grid == m_grid) return;
  GX_SAFE_RETAIN(grid);
  GX_SAFE_RELEASE(m_grid);
  m_grid = grid;
}

GxCamera* GxNode::getCamera() {
  // The reference from new is the node's own, matched by the release in the destructor.
  if (!m_camera) m_camera = new GxCamera();
  return m_camera;
}

bool GxNode::isRunning() const { return m_running; }

// Takes over the handler id: the previous one is removed from the engine first, and this one is
// removed on replacement, on unregistering or on destruction. Zero stands for no handler.
void GxNode::registerScriptHandler(int handler) {
  unregisterScriptHandler();
  m_scriptHandler = handler;
}

void GxNode::unregisterScriptHandler() {
  if (!m_scriptHandler) return;
  if (GxScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(m_scriptHandler);
  m_scriptHandler = 0;
}

void GxNode::onEnter() {
  // Set before the event goes out, so a script that adds children or starts actions in response
  // finds a running node.
  m_running = true;
  sendScriptEvent(kGxNodeOnEnter);
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_children, object) {
    auto* child = static_cast<GxNode*>(object);
    if (!child) break;
    // A child added during the event above was already entered by addChild; the test keeps it from
    // entering twice.
    if (!child->isRunning()) child->onEnter();
  }
  // Starts whatever was scheduled or run while the node was off the stage and so was registered
  // paused.
  resumeSchedulerAndActions();
}

void GxNode::onEnterTransitionFinish() {
  sendScriptEvent(kGxNodeOnEnterTransitionDidFinish);
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_children, object) {
    if (!object) break;
    static_cast<GxNode*>(object)->onEnterTransitionFinish();
  }
}

void GxNode::onExitTransitionStart() {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_children, object) {
    if (!object) break;
    static_cast<GxNode*>(object)->onExitTransitionStart();
  }
  sendScriptEvent(kGxNodeOnExitTransitionDidStart);
}

// Mirrors onEnter: there the node's own event precedes the children's, here it follows them.
// Pausing keeps timers and actions registered, so they can continue at the next onEnter.
void GxNode::onExit() {
  pauseSchedulerAndActions();
  m_running = false;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_children, object) {
    if (!object) break;
    static_cast<GxNode*>(object)->onExit();
  }
  sendScriptEvent(kGxNodeOnExit);
}

void GxNode::cleanup() {
  stopAllActions();
  m_scheduler->unscheduleAllForTarget(this);
  sendScriptEvent(kGxNodeOnCleanup);
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_children, object) {
    if (!object) break;
    static_cast<GxNode*>(object)->cleanup();
  }
}

void GxNode::draw() {}

// An invisible node skips its whole subtree, including any pending sort. Its timers and actions do
// not depend on visibility and keep running.
void GxNode::visit() {
  if (!m_visible) return;
  mxGLPushMatrix();
  // Read once, so a grid that turns inactive while the subtree draws still gets its afterDraw.
  const bool gridActive = m_grid && m_grid->isActive();
  if (gridActive) m_grid->beforeDraw();
  transform();

  if (m_children && m_children->count() > 0) {
    sortAllChildren();
    // Shared by both loops. With sorted z values -2, -1, 0, 3 the first loop stops at index 2,
    // this node draws, and the second loop carries on from index 2. The split holds only because
    // the children were sorted just before.
    unsigned int i = 0;
    for (; i < m_children->data->num; ++i) {
      auto* child = static_cast<GxNode*>(m_children->data->arr[i]);
      if (!child || child->m_zOrder >= 0) break;
      child->visit();
    }
    draw();
    // The count is read again each round: a child's visit may append siblings.
    for (; i < m_children->data->num; ++i) {
      if (auto* child = static_cast<GxNode*>(m_children->data->arr[i])) child->visit();
    }
  } else {
    draw();
  }

  // Visited siblings tie at 0, and the stable sort then keeps their present order. The global
  // counter starts at 1, so a child added or reordered later sorts behind them at equal z.
  m_orderOfArrival = 0;
  // Paired with beforeDraw so the grid's frame buffer is always unbound.
  if (gridActive) m_grid->afterDraw(this);
  mxGLPopMatrix();
}

// Built from this node's content size alone; children reaching outside it do not widen the
// rectangle.
GxRect GxNode::boundingBox() {
  GxRect rect(0, 0, m_contentSize.width, m_contentSize.height);
  return GxRectApplyAffineTransform(rect, nodeToParentTransform());
}

void GxNode::setActionManager(GxActionManager* actionManager) {
  if (actionManager == m_actionManager) return;
  // Must run before the swap, since it acts on the current manager. The actions are dropped, not
  // handed to the new manager, which must not be null because other methods use it unchecked.
  stopAllActions();
  GX_SAFE_RETAIN(actionManager);
  GX_SAFE_RELEASE(m_actionManager);
  m_actionManager = actionManager;
}

GxActionManager* GxNode::getActionManager() { return m_actionManager; }

void GxNode::setScheduler(GxScheduler* scheduler) {
  if (scheduler == m_scheduler) return;
  // Timers are dropped here rather than transferred, so they have to be scheduled again on the new
  // scheduler.
  if (m_scheduler) m_scheduler->unscheduleAllForTarget(this);
  GX_SAFE_RETAIN(scheduler);
  GX_SAFE_RELEASE(m_scheduler);
  m_scheduler = scheduler;
}

GxScheduler* GxNode::getScheduler() { return m_scheduler; }

// Does no work of its own; it only carries the call down to overrides in the subtree.
void GxNode::updateTransform() {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_children, object) {
    if (!object) break;
    static_cast<GxNode*>(object)->updateTransform();
  }
}

// Rebuilds the cached matrix only when dirty. Points are skewed, scaled and rotated about the
// anchor, which ends up at the position.
GxAffineTransform GxNode::nodeToParentTransform() {
  if (!m_transformDirty) return m_transform;

  float x = m_position.x;
  float y = m_position.y;
  // Cancels the anchor offset subtracted below. At position (100, 100) with anchor offset (50,
  // 20), unit scale and no rotation, x becomes 150 and then 100 again, so the bottom-left corner
  // lands on the position.
  if (m_ignoreAnchorPointForPosition) {
    x += m_anchorPointInPoints.x;
    y += m_anchorPointInPoints.y;
  }

  float cx = 1, sx = 0, cy = 1, sy = 0;
  if (m_rotationX != 0 || m_rotationY != 0) {
    // Negated because positive angles turn clockwise while the matrix turns counter-clockwise. At
    // 90 degrees the sines are -1 and the cosines 0, which sends point (1, 0) to (0, -1).
    const float radiansX = -m_rotationX * kGxDegreesToRadians;
    const float radiansY = -m_rotationY * kGxDegreesToRadians;
    cx = cosf(radiansX);
    sx = sinf(radiansX);
    cy = cosf(radiansY);
    sy = sinf(radiansY);
  }

  const bool needsSkew = m_skewX != 0 || m_skewY != 0;
  const float ax = m_anchorPointInPoints.x;
  const float ay = m_anchorPointInPoints.y;
  // Without skew the anchor offset folds into the translation; with skew it is applied after.
  if (!needsSkew && !m_anchorPointInPoints.equals(GxPointZero)) {
    // Moves the origin so that the anchor maps onto the position. For 90 degrees, unit scale,
    // anchor offset (50, 20) and position (100, 100), the translation becomes (80, 150), and the
    // matrix then takes (50, 20) to (100, 100).
    x += sx * ay * m_scaleY - cy * ax * m_scaleX;
    y += -sy * ax * m_scaleX - cx * ay * m_scaleY;
  }

  m_transform = GxAffineTransformMake(cy * m_scaleX, sy * m_scaleX, -sx * m_scaleY, cx * m_scaleY, x, y);

  if (needsSkew) {
    GxAffineTransform skew = GxAffineTransformMake(1.0f, tanf(m_skewY * kGxDegreesToRadians),
                                                   tanf(m_skewX * kGxDegreesToRadians), 1.0f, 0.0f, 0.0f);
    // Skew is the first operand, so it acts on points before scale and rotation. A skew X of 45
    // degrees moves (0, 10) to (10, 10).
    m_transform = GxAffineTransformConcat(skew, m_transform);
    if (!m_anchorPointInPoints.equals(GxPointZero)) {
      m_transform = GxAffineTransformTranslate(m_transform, -ax, -ay);
    }
  }

  if (m_additionalTransformDirty) {
    // As the second operand it acts after the node's own transform, in the parent's space.
    m_transform = GxAffineTransformConcat(m_transform, m_additionalTransform);
    m_additionalTransformDirty = false;
  }
  m_transformDirty = false;
  return m_transform;
}

GxAffineTransform GxNode::parentToNodeTransform() {
  // Has its own flag because nodeToParentTransform clears only the forward one; with a shared
  // flag, a forward read would leave a stale inverse.
  if (m_inverseDirty) {
    m_inverse = GxAffineTransformInvert(nodeToParentTransform());
    m_inverseDirty = false;
  }
  return m_inverse;
}

// Walks from this node up to the root, applying each parent after its child. A child at (10, 0) in
// a parent at (100, 50) with scale 2 and zero anchors has its origin at (120, 50). The result is
// not cached, so the cost grows with depth.
GxAffineTransform GxNode::nodeToWorldTransform() {
  GxAffineTransform t = nodeToParentTransform();
  for (GxNode* p = m_parent; p; p = p->getParent()) t = GxAffineTransformConcat(t, p->nodeToParentTransform());
  return t;
}

GxAffineTransform GxNode::worldToNodeTransform() { return GxAffineTransformInvert(nodeToWorldTransform()); }

bool GxNode::addComponent(GxComponent* component) { return m_componentContainer->add(component); }
bool GxNode::removeComponent(const char* name) { return m_componentContainer->remove(name); }
bool GxNode::removeComponent(GxComponent* component) { return m_componentContainer->remove(component); }
void GxNode::removeAllComponents() { m_componentContainer->removeAll(); }
GxComponent* GxNode::getComponent(const char* name) const { return m_componentContainer->get(name); }

GxAction* GxNode::runAction(GxAction* action) {
  GX_ASSERT(action, "Argument must be non-nil");
  if (!action) return nullptr;
  m_actionManager->addAction(action, this, !m_running);
  return action;
}

void GxNode::stopAllActions() { m_actionManager->removeAllActionsFromTarget(this); }
void GxNode::stopAction(GxAction* action) { m_actionManager->removeAction(action); }

void GxNode::stopActionByTag(int tag) {
  GX_ASSERT(tag != kGxNodeTagInvalid, "Invalid tag");
  m_actionManager->removeActionByTag(tag, this);
}

GxAction* GxNode::getActionByTag(int tag) {
  GX_ASSERT(tag != kGxNodeTagInvalid, "Invalid tag");
  return m_actionManager->getActionByTag(tag, this);
}

unsigned int GxNode::numberOfRunningActions() { return m_actionManager->numberOfRunningActionsInTarget(this); }

void GxNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void GxNode::scheduleUpdateWithPriority(int priority) {
  m_scheduler->scheduleUpdateForTarget(this, priority, !m_running);
}

void GxNode::scheduleUpdateWithPriorityLua(int handler, int priority) {
  // Has to precede the assignment: it removes the handler currently stored, which would otherwise
  // be the new one.
  unscheduleUpdate();
  m_updateScriptHandler = handler;
  m_scheduler->scheduleUpdateForTarget(this, priority, !m_running);
}

void GxNode::unscheduleUpdate() {
  m_scheduler->unscheduleUpdateForTarget(this);
  if (m_updateScriptHandler) {
    if (GxScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(m_updateScriptHandler);
    // Zeroed so that a second call or the destructor does not remove the same handler again.
    m_updateScriptHandler = 0;
  }
}

void GxNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
  GX_ASSERT(selector, "Argument must be non-nil");
  GX_ASSERT(interval >= 0, "Argument must be positive");
  // The last argument registers the timer paused while the node is off the stage; onEnter resumes
  // it.
  m_scheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_running);
}

void GxNode::schedule(SEL_SCHEDULE selector, float interval) {
  schedule(selector, interval, kGxSchedulerRepeatForever, 0.0f);
}

void GxNode::unschedule(SEL_SCHEDULE selector) {
  if (!selector) return;
  m_scheduler->unscheduleSelector(selector, this);
}

void GxNode::pauseSchedulerAndActions() {
  m_scheduler->pauseTarget(this);
  m_actionManager->pauseTarget(this);
}

void GxNode::resumeSchedulerAndActions() {
  m_scheduler->resumeTarget(this);
  m_actionManager->resumeTarget(this);
}

// Components get their time step only from here, so they stand still unless an update is scheduled
// for this node.
void GxNode::update(float dt) {
  if (m_updateScriptHandler) {
    if (GxScriptEngineProtocol* engine = scriptEngine()) engine->executeSchedule(m_updateScriptHandler, dt, this);
  }
  if (!m_componentContainer->isEmpty()) m_componentContainer->visit(dt);
}

void GxNode::transform() {
  mxMat4 matrix = affineToGLMatrix(nodeToParentTransform());
  // Element 14 is the z translation, which the 2D transform leaves at zero.
  matrix.mat[14] = m_vertexZ;
  mxGLMultMatrix(&matrix);

  // With an active grid the camera is applied when the grid blits.
  if (m_camera && !(m_grid && m_grid->isActive())) {
    if (m_anchorPointInPoints.x == 0 && m_anchorPointInPoints.y == 0) {
      m_camera->locate();
    } else {
      // Moves the origin to the anchor and back, so the camera works around the anchor point
      // rather than the bottom-left corner. For a zero anchor both moves would change nothing,
      // hence the short branch.
      mxGLTranslatef(m_anchorPointInPoints.x, m_anchorPointInPoints.y, 0);
      m_camera->locate();
      mxGLTranslatef(-m_anchorPointInPoints.x, -m_anchorPointInPoints.y, 0);
    }
  }
}

void GxNode::transformAncestors() {
  if (m_parent) {
    // Recurses before multiplying, so matrices go on from the root down. This node's own transform
    // is left to the caller.
    m_parent->transformAncestors();
    m_parent->transform();
  }
}

GxPoint GxNode::convertToNodeSpace(const GxPoint& worldPoint) {
  return GxPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

GxPoint GxNode::convertToWorldSpace(const GxPoint& nodePoint) {
  return GxPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

// Gives the point relative to the anchor. For an unrotated, unscaled root at (100, 100) with
// anchor offset (50, 20), world point (100, 100) is (50, 20) in node space and (0, 0) here.
GxPoint GxNode::convertToNodeSpaceAR(const GxPoint& worldPoint) {
  GxPoint p = convertToNodeSpace(worldPoint);
  return GxPoint(p.x - m_anchorPointInPoints.x, p.y - m_anchorPointInPoints.y);
}

// Inverse of convertToNodeSpaceAR: the anchor offset is added first, while the point is still in
// node space.
GxPoint GxNode::convertToWorldSpaceAR(const GxPoint& nodePoint) {
  return convertToWorldSpace(GxPoint(nodePoint.x + m_anchorPointInPoints.x, nodePoint.y + m_anchorPointInPoints.y));
}

void GxNode::setAdditionalTransform(const GxAffineTransform& additionalTransform) {
  m_additionalTransform = additionalTransform;
  markTransformDirty();
  m_additionalTransformDirty = true;
}

}  // namespace gx
