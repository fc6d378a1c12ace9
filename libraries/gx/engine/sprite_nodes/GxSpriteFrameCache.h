#ifndef GX_SPRITE_NODES_GXSPRITEFRAMECACHE_H
#define GX_SPRITE_NODES_GXSPRITEFRAMECACHE_H

#include <set>
#include <string>

#include "base/GxObject.h"

namespace gx {

class GxDictionary;
class GxSpriteFrame;
class GxTexture2D;

/// Process-wide registry of sprite frames by name, filled from texture-atlas property lists.
class GxSpriteFrameCache : public GxObject {
 public:
  ~GxSpriteFrameCache() override;

  static GxSpriteFrameCache* sharedSpriteFrameCache();
  static void purgeSharedSpriteFrameCache();

  /// Texture from the list's "textureFileName", else the list's name with ".png".
  void addSpriteFramesWithFile(const char* plist);
  void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
  void addSpriteFramesWithFile(const char* plist, GxTexture2D* texture);
  /// Frames of formats 0 to 3; an existing frame of the same name is kept.
  void addSpriteFramesWithDictionary(GxDictionary* dictionary, GxTexture2D* texture);
  void addSpriteFrame(GxSpriteFrame* frame, const char* frameName);

  void removeSpriteFrames();
  /// Frames only the cache holds; forgets the loaded files when any went.
  void removeUnusedSpriteFrames();
  void removeSpriteFrameByName(const char* name);
  void removeSpriteFramesFromFile(const char* plist);
  void removeSpriteFramesFromDictionary(GxDictionary* dictionary);
  void removeSpriteFramesFromTexture(GxTexture2D* texture);

  /// The frame of that name or alias; null when neither.
  GxSpriteFrame* spriteFrameByName(const char* name);

 protected:
  GxSpriteFrameCache() = default;
  bool init();

  GxDictionary* m_spriteFrames = nullptr;
  GxDictionary* m_spriteFramesAliases = nullptr;
  std::set<std::string> m_loadedFileNames;
};

}  // namespace gx

#endif
