#ifndef GX_ANIMATION_GXANIMATIONCACHE_H
#define GX_ANIMATION_GXANIMATIONCACHE_H

#include "base/GxObject.h"

namespace gx {

class GxAnimation;
class GxDictionary;

/// Process-wide registry of animations by name, filled from animation property lists.
class GxAnimationCache : public GxObject {
 public:
  ~GxAnimationCache() override;

  static GxAnimationCache* sharedAnimationCache();
  static void purgeSharedAnimationCache();
  /// An empty cache of its own, autoreleased: a scene's animations apart from the shared ones.
  static GxAnimationCache* create();

  /// Replaces an animation of that name.
  void addAnimation(GxAnimation* animation, const char* name);
  void removeAnimationByName(const char* name);
  GxAnimation* animationByName(const char* name);
  /// Formats 1 and 2; `plist` (may be null) resolves the sprite sheets the list names.
  void addAnimationsWithDictionary(GxDictionary* dictionary, const char* plist);
  void addAnimationsWithFile(const char* plist);

 private:
  GxAnimationCache() = default;
  void parseVersion1(GxDictionary* animations);
  void parseVersion2(GxDictionary* animations);

  GxDictionary* m_animations = nullptr;
};

}  // namespace gx

#endif
