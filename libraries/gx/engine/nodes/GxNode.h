#ifndef GX_NODES_GXNODE_H
#define GX_NODES_GXNODE_H

#include <string>

#include "base/GxAffineTransform.h"
#include "base/GxGeometry.h"
#include "base/GxObject.h"
#include "scheduling/GxScheduler.h"

namespace gx {

class GxAction;
class GxActionManager;
class GxArray;
class GxCamera;
class GxComponent;
class GxComponentContainer;
class GxGLProgram;
class GxGridBase;

/// Tag of a node that has none.
constexpr int kGxNodeTagInvalid = -1;

/// Base of everything in a scene: a 2D transform, ordered children, and the links to the
/// scheduler and action manager that run its timers and actions. Retains its children,
/// shader program, user object, scheduler and action manager; the parent is not retained.
class GxNode : public GxObject {
 public:
  GxNode();
  ~GxNode() override;

  /// Autoreleased node, null when init fails.
  static GxNode* create();
  virtual bool init();
  /// "<GxNode | Tag = %d>".
  std::string description() const;

  /// Stores z and asks the parent to reorder this child.
  virtual void setZOrder(int zOrder);
  /// Only stores z; the parent's sorting uses it.
  virtual void storeZOrder(int zOrder);
  virtual int getZOrder() const;
  /// The GL z of this node; no effect on draw order.
  virtual void setVertexZ(float vertexZ);
  virtual float getVertexZ() const;

  virtual void setScaleX(float scaleX);
  virtual float getScaleX() const;
  virtual void setScaleY(float scaleY);
  virtual float getScaleY() const;
  virtual void setScale(float scale);
  /// Scale X; asserts when X and Y differ.
  virtual float getScale() const;
  virtual void setScale(float scaleX, float scaleY);

  /// The one position setter that stores; subclasses override this one.
  virtual void setPosition(const GxPoint& position);
  virtual const GxPoint& getPosition() const;
  virtual void setPosition(float x, float y);
  virtual void getPosition(float* x, float* y) const;
  virtual void setPositionX(float x);
  virtual float getPositionX() const;
  virtual void setPositionY(float y);
  virtual float getPositionY() const;

  /// Skew in degrees.
  virtual void setSkewX(float skewX);
  virtual float getSkewX() const;
  virtual void setSkewY(float skewY);
  virtual float getSkewY() const;

  /// Normalised anchor (0..1 of the content size).
  virtual void setAnchorPoint(const GxPoint& anchorPoint);
  virtual const GxPoint& getAnchorPoint() const;
  virtual const GxPoint& getAnchorPointInPoints() const;
  virtual void setContentSize(const GxSize& contentSize);
  virtual const GxSize& getContentSize() const;

  virtual void setVisible(bool visible);
  virtual bool isVisible() const;

  /// Rotation in degrees, clockwise on screen; sets X and Y.
  virtual void setRotation(float rotation);
  /// Rotation X; asserts when X and Y differ.
  virtual float getRotation() const;
  virtual void setRotationX(float rotationX);
  virtual float getRotationX() const;
  virtual void setRotationY(float rotationY);
  virtual float getRotationY() const;

  virtual void setOrderOfArrival(unsigned int orderOfArrival);
  virtual unsigned int getOrderOfArrival() const;
  /// Flags for the GL state cache.
  virtual void setGLServerState(int state);
  virtual int getGLServerState() const;

  /// When set, the position places the bottom-left corner, not the anchor.
  virtual void ignoreAnchorPointForPosition(bool ignore);
  virtual bool isIgnoreAnchorPointForPosition() const;

  /// The two short forms take z and tag from the child itself.
  virtual void addChild(GxNode* child);
  virtual void addChild(GxNode* child, int zOrder);
  virtual void addChild(GxNode* child, int zOrder, int tag);
  virtual GxNode* getChildByTag(int tag);
  /// Null until the first child is added.
  virtual GxArray* getChildren();
  virtual unsigned int getChildrenCount() const;
  virtual void setParent(GxNode* parent);
  virtual GxNode* getParent();

  virtual void removeFromParent();
  virtual void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(GxNode* child);
  virtual void removeChild(GxNode* child, bool cleanup);
  virtual void removeChildByTag(int tag);
  virtual void removeChildByTag(int tag, bool cleanup);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  /// Moves the child behind its z peers as if it had just been added.
  virtual void reorderChild(GxNode* child, int zOrder);
  /// Sorts by z, then order of arrival, when a change asked for it.
  virtual void sortAllChildren();

  virtual int getTag() const;
  virtual void setTag(int tag);
  /// Not owned.
  virtual void* getUserData();
  virtual void setUserData(void* userData);
  virtual GxObject* getUserObject();
  virtual void setUserObject(GxObject* userObject);
  virtual GxGLProgram* getShaderProgram();
  virtual void setShaderProgram(GxGLProgram* program);
  /// Created on first use; owned by the node.
  virtual GxCamera* getCamera();
  GxGridBase* getGrid() { return m_grid; }
  /// Retains the new grid and releases the old one.
  void setGrid(GxGridBase* grid);
  virtual bool isRunning() const;

  /// Script handler that receives this node's life-cycle events.
  virtual void registerScriptHandler(int handler);
  virtual void unregisterScriptHandler();
  int getScriptHandler() const { return m_scriptHandler; }

  virtual void onEnter();
  virtual void onEnterTransitionFinish();
  virtual void onExit();
  virtual void onExitTransitionStart();
  /// Stops actions and timers of this node and its subtree.
  virtual void cleanup();
  virtual void draw();
  /// Draws the subtree: children with negative z, this node, then the rest.
  virtual void visit();
  /// The content rectangle in the parent's space.
  virtual GxRect boundingBox();

  /// Moves this node's actions off the old manager.
  virtual void setActionManager(GxActionManager* actionManager);
  virtual GxActionManager* getActionManager();
  /// Moves this node's timers and update off the old scheduler.
  virtual void setScheduler(GxScheduler* scheduler);
  virtual GxScheduler* getScheduler();
  virtual void updateTransform();

  virtual GxAffineTransform nodeToParentTransform();
  virtual GxAffineTransform parentToNodeTransform();
  virtual GxAffineTransform nodeToWorldTransform();
  virtual GxAffineTransform worldToNodeTransform();

  virtual bool addComponent(GxComponent* component);
  virtual bool removeComponent(const char* name);
  virtual bool removeComponent(GxComponent* component);
  virtual void removeAllComponents();

  /// Starts the action on this node, paused while the node is not running; returns it.
  GxAction* runAction(GxAction* action);
  void stopAllActions();
  void stopAction(GxAction* action);
  void stopActionByTag(int tag);
  GxAction* getActionByTag(int tag);
  unsigned int numberOfRunningActions();

  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  /// The update also calls the script handler.
  void scheduleUpdateWithPriorityLua(int handler, int priority);
  void unscheduleUpdate();
  void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
  void schedule(SEL_SCHEDULE selector, float interval);
  void unschedule(SEL_SCHEDULE selector);
  void pauseSchedulerAndActions();
  void resumeSchedulerAndActions();
  /// Runs the update script handler and the components.
  void update(float dt) override;

  /// Multiplies this node's transform onto the model-view matrix.
  void transform();
  void transformAncestors();
  GxPoint convertToNodeSpace(const GxPoint& worldPoint);
  GxPoint convertToWorldSpace(const GxPoint& nodePoint);
  GxPoint convertToNodeSpaceAR(const GxPoint& worldPoint);
  GxPoint convertToWorldSpaceAR(const GxPoint& nodePoint);
  /// Folded into the transform at its next recomputation only.
  void setAdditionalTransform(const GxAffineTransform& additionalTransform);
  GxComponent* getComponent(const char* name) const;

 protected:
  /// Sorts nodes by z, then order of arrival (stable insertion sort: nearly sorted between frames).
  static void sortByZOrder(GxArray* nodes);

  void detachChild(GxNode* child, bool cleanup);
  void markTransformDirty();
  void updateAnchorPointInPoints();
  void sendScriptEvent(int event);

  float m_rotationX = 0;
  float m_rotationY = 0;
  float m_scaleX = 1;
  float m_scaleY = 1;
  float m_vertexZ = 0;
  GxPoint m_position;
  float m_skewX = 0;
  float m_skewY = 0;
  GxPoint m_anchorPointInPoints;
  GxPoint m_anchorPoint;
  GxSize m_contentSize;
  GxAffineTransform m_additionalTransform;
  GxAffineTransform m_transform;
  GxAffineTransform m_inverse;
  GxCamera* m_camera = nullptr;
  GxGridBase* m_grid = nullptr;
  int m_zOrder = 0;
  GxArray* m_children = nullptr;
  GxNode* m_parent = nullptr;
  int m_tag = kGxNodeTagInvalid;
  void* m_userData = nullptr;
  GxObject* m_userObject = nullptr;
  GxGLProgram* m_shaderProgram = nullptr;
  int m_glServerState = 0;
  unsigned int m_orderOfArrival = 0;
  GxScheduler* m_scheduler = nullptr;
  GxActionManager* m_actionManager = nullptr;
  bool m_running = false;
  bool m_transformDirty = true;
  bool m_inverseDirty = true;
  bool m_additionalTransformDirty = false;
  bool m_visible = true;
  bool m_ignoreAnchorPointForPosition = false;
  bool m_reorderChildDirty = false;
  int m_scriptHandler = 0;
  int m_updateScriptHandler = 0;
  int m_scriptType = 0;
  GxComponentContainer* m_componentContainer = nullptr;
};

}  // namespace gx

#endif
