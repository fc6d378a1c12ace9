#ifndef VORRAK_MAP_CHASER_H
#define VORRAK_MAP_CHASER_H

#include <functional>
#include <memory>

#include "actions/GxActionInterval.h"
#include "base/GxGeometry.h"
#include "base/GxSharedPtr.h"

namespace gx {
class GxAction;
class GxNode;
class GxObject;
}  // namespace gx

namespace vorrak {

class HexMap;
class MapObject;

/// Scrolls one large node so that a target stays in view: a small drift every frame, or a jump
/// or glide at once.
class Chaser {
 public:
  /// The chased node is not retained; it may be set later.
  explicit Chaser(gx::GxNode* node = nullptr);
  virtual ~Chaser();
  Chaser(const Chaser&) = delete;
  Chaser& operator=(const Chaser&) = delete;

  void setChasedNode(gx::GxNode* node) { m_node = node; }
  gx::GxNode* getChasedNode() const { return m_node; }
  /// Retained while chased; null clears. A node is expected; any other object counts as none.
  void setTarget(gx::GxObject* target);
  gx::GxNode* getTarget() const { return m_target.get(); }
  /// Points per second at the closest distance; the drift is faster further away.
  void setSpeed(float speed) { m_speed = speed; }
  float getSpeed() const { return m_speed; }
  /// The area the default target position centres the target in.
  void setViewSize(const gx::GxSize& size) { m_viewSize = size; }
  const gx::GxSize& getViewSize() const { return m_viewSize; }
  bool isCatchingUp() const { return m_catchUpAction != nullptr; }

  /// Moves the node a step towards the target position, never past it. Nothing without a target
  /// or while a catch-up runs.
  virtual void update(float dt);
  /// Jumps (duration ≤ 0) or glides with a sine ease-out to the target position; replaces a
  /// running catch-up. Nothing without a target or a node.
  virtual void catchUp(float duration);
  /// The node position that puts the target in the middle of the view size.
  virtual gx::GxPoint getTargetPosition();

 protected:
  gx::GxNode* m_node;

 private:
  void forgetCatchUp();

  gx::gx_shared_ptr<gx::GxNode> m_target;
  float m_speed = 10;
  gx::GxSize m_viewSize;
  gx::GxAction* m_catchUpAction = nullptr;  ///< retained while it runs
  /// Lets a catch-up that outlives the chaser find out, so its last step touches nothing.
  std::shared_ptr<Chaser*> m_self;
};

/// The battle map's chaser: the target's own position is centred through the map's camera.
class HexMapChaseCam : public Chaser {
 public:
  explicit HexMapChaseCam(HexMap* map);

  gx::GxPoint getTargetPosition() override;

 private:
  HexMap* m_map;
};

/// An interval action that hands its progress (0 to 1) to a function along with its target.
template <typename T>
class GxActionIntervalLambdaT : public gx::GxActionInterval {
 public:
  using Function = std::function<void(T*, float)>;

  /// Autoreleased.
  static GxActionIntervalLambdaT* create(Function function, float duration) {
    auto* action = new GxActionIntervalLambdaT();
    action->initWithDuration(duration);
    action->m_function = std::move(function);
    return gx::gxAutorelease(action);
  }

  gx::GxObject* copyWithZone(gx::GxZone* zone) override {
    auto* copy = gx::gxZoneCopy<GxActionIntervalLambdaT>(zone);
    gx::GxActionInterval::copyWithZone(static_cast<gx::GxObject*>(copy));
    copy->m_function = m_function;
    return copy;
  }
  /// A target that is not a T is not handed over.
  void update(float t) override {
    if (!m_function || !m_target) return;
    if (T* target = dynamic_cast<T*>(m_target)) m_function(target, t);
  }

 private:
  Function m_function;
};

}  // namespace vorrak

#endif
