#ifndef VORRAK_SOUND_AMBIENTOBJECT_H
#define VORRAK_SOUND_AMBIENTOBJECT_H

#include "core/MapObject.h"

namespace skeletal {
struct Event;
}

namespace vorrak {

class Context;

/// The map object of a level's decoration: it shows one node (a sprite, a batch of sprites or a
/// skeleton) and turns the "playsound" events of a skeleton's animation into object sounds.
class AmbientObject : public MapObject {
 public:
  /// Autoreleased; null when init with the context fails. Keeps the node as its child.
  static AmbientObject* create(gx::GxNode* node, Context* context);
  ~AmbientObject() override;

  gx::GxNode* getAnimationNode() const { return m_node; }

 private:
  AmbientObject() = default;
  /// "playsound" → message 184 in the pool "objectfx", named by the event's text.
  void onSpineEvent(int trackIndex, const skeletal::Event& event);

  gx::GxNode* m_node = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
