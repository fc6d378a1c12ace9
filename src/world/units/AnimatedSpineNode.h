#ifndef VORRAK_UNITS_ANIMATEDSPINENODE_H
#define VORRAK_UNITS_ANIMATEDSPINENODE_H

#include <string>

#include "base/GxGeometry.h"
#include "nodes/GxNodeRGBA.h"

namespace skeletal {
class Clip;
struct Event;
}  // namespace skeletal

namespace spine {
class GxSpineSkeletonNode;
}

namespace vorrak {

class MapObject;

/// Shows one skeletal animation file through a GxSpineSkeletonNode child drawn at half size
/// (mirrored for one skeleton), with a bounds rectangle for hit tests and layout. Animations are
/// played by name and optional variant; "playsound" events become sound messages (184,
/// "objectfx") at the owner.
///
/// A variant is a pointer: null plays the name; -1 the name, else "<name>_00"; n >= 0
/// "<name>_0<n>" when the skeleton has it, else the name. The play and queue operations return
/// 0 when no animation was found (nothing starts), 1 once, 2 looping.
class AnimatedSpineNode : public gx::GxNodeRGBA {
 public:
  /// Autoreleased; null when the skeleton file cannot be loaded. The owner, which may be null,
  /// is not retained: it must outlive the node or remove it.
  static AnimatedSpineNode* create(MapObject* owner, const std::string& skeletonFile, const std::string& skinName);
  ~AnimatedSpineNode() override;

  using gx::GxNodeRGBA::init;
  virtual bool init(const std::string& skeletonFile, const std::string& skinName);
  /// Stores the found animation's duration in `durationOut` (when given and found).
  virtual int playAnimation(const std::string& name, const int* variant, float* durationOut, bool loop);
  virtual int playAnimationOnce(const std::string& name, const int* variant, float* durationOut) {
    return playAnimation(name, variant, durationOut, false);
  }
  /// Queued on track 0 after the current animation, starting `delay` seconds after it.
  virtual int queueAnimation(const std::string& name, const int* variant, bool loop, float delay);
  virtual int queueAnimationOnce(const std::string& name, const int* variant, float delay) {
    return queueAnimation(name, variant, false, delay);
  }
  /// Clears every track; the skeleton keeps its last pose.
  virtual void clearAnimations();
  /// Seconds; 0 when none is found.
  virtual float getAnimationDuration(const std::string& name, const int* variant);
  /// Scales the skeleton by its base scale times `scale`.
  virtual void setSkeletonScale(float scale);
  virtual float getSkeletonScale() const { return m_scale; }
  virtual void setBounds(const gx::GxRect& bounds) { m_bounds = bounds; }
  /// The stored bounds with their size times the skeleton scale; the origin unchanged.
  virtual gx::GxRect getBounds() const;
  /// The skeleton's box as drawn.
  virtual gx::GxRect getSkeletonBoundingBox();
  /// Against the skeleton's bounding boxes; the point in this node's space.
  virtual bool containsPoint(const gx::GxPoint& point);
  virtual const skeletal::Clip* findAnimationVariant(const std::string& name, const int* variant) const;
  virtual const skeletal::Clip* findAnimation(const std::string& name) const;
  /// Track 0; the event listener goes on the entry then current.
  virtual bool setAnimation(const std::string& name, bool loop);
  virtual bool addAnimation(const std::string& name, bool loop, float delay);
  /// Plays "playsound" events that carry a sound name when the node has an owner.
  virtual void onAnimationEvent(int trackIndex, const skeletal::Event& event);

  spine::GxSpineSkeletonNode* getSkeletonNode() const { return m_skeletonNode; }
  MapObject* getOwner() const { return m_owner; }

 protected:
  explicit AnimatedSpineNode(MapObject* owner) : m_owner(owner) {}
  /// Points the event listener of track 0's current entry at onAnimationEvent, when the
  /// skeleton defines events.
  void listenToEvents();

 private:
  MapObject* m_owner;                                    ///< not retained
  spine::GxSpineSkeletonNode* m_skeletonNode = nullptr;  ///< retained; a child
  float m_baseScaleX = 0.5f;
  float m_baseScaleY = 0.5f;
  float m_scale = 1.0f;
  gx::GxRect m_bounds;
};

}  // namespace vorrak

#endif
