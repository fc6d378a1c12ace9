#ifndef VORRAK_UNITS_ATTACKANIMATION_H
#define VORRAK_UNITS_ATTACKANIMATION_H

#include <string>

#include "core/MapObject.h"

namespace vorrak {

class ActorObject;
class AnimatedSpineNode;

/// A map object that plays one skeletal animation (an attack, an impact, a healing flash) once,
/// optionally in a map direction and translucent as a preview, and can remove itself after it.
class AttackAnimation : public MapObject {
 public:
  /// Opacity of every started animation of a translucent one.
  static constexpr unsigned char kPreviewOpacity = 64;

  /// Autoreleased; null when init fails. `translucent` 1 shows every started animation as a
  /// preview.
  static AttackAnimation* create(ActorObject* actor, int layer, const std::string& name,
                                 const std::string& skeletonFile, const std::string& skinName, int translucent);
  ~AttackAnimation() override;

  using MapObject::init;
  /// Takes the blackboard of the actor's game object and the draw layer; `name` is not used. A
  /// skeleton that cannot be loaded leaves the object without node: it plays nothing.
  virtual bool init(ActorObject* actor, int layer, const std::string& name, const std::string& skeletonFile,
                    const std::string& skinName);
  /// Plays the animation once in the direction (-1 for none) and returns its seconds; 0 when the
  /// skeleton lacks it.
  virtual float startAnimation(const std::string& animationName, int direction);
  /// startAnimation, then the object leaves its parent one second after the animation's end.
  virtual float startAnimationAndRemove(const std::string& animationName, int direction);
  /// Seconds of the animation in the direction, without playing it.
  virtual float getAnimationDuration(const std::string& animationName, int direction);

  AnimatedSpineNode* getNode() const { return m_node; }
  int getTranslucent() const { return m_translucent; }
  void setTranslucent(int translucent) { m_translucent = translucent; }

 private:
  AnimatedSpineNode* m_node = nullptr;  ///< retained; a child
  int m_translucent = 0;
};

}  // namespace vorrak

#endif
