/*
 * Turns texture-atlas property lists into sprite frames and hands them out by name or alias. The
 * file overloads load a list and settle its texture, then pass the parsed dictionary to
 * addSpriteFramesWithDictionary, which builds one frame per new name. Three members hold the
 * state: frames by name, alias names mapped to frame names, and the lists already loaded, which
 * are skipped on a repeated call. Removal therefore has to forget list names as well as frames if
 * a list is to be loadable again.
 */
#include "sprite_nodes/GxSpriteFrameCache.h"

#include <cstdlib>
#include <string>

#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxGeometryParse.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "files/GxDictionaryValues.h"
#include "files/GxFileUtils.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace gx {

namespace {

// Created by the first sharedSpriteFrameCache call; purging releases it and nulls it, so a later
// call starts again with an empty cache.
GxSpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

}  // namespace

GxSpriteFrameCache::~GxSpriteFrameCache() {
  GX_SAFE_RELEASE(m_spriteFrames);
  GX_SAFE_RELEASE(m_spriteFramesAliases);
}

GxSpriteFrameCache* GxSpriteFrameCache::sharedSpriteFrameCache() {
  if (!s_sharedSpriteFrameCache) {
    s_sharedSpriteFrameCache = new GxSpriteFrameCache();
    s_sharedSpriteFrameCache->init();
  }
  return s_sharedSpriteFrameCache;
}

void GxSpriteFrameCache::purgeSharedSpriteFrameCache() { GX_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache); }

// Has to run before any other member is used, because the rest dereference both dictionaries
// without a null check. The references made by new here are the ones the destructor releases.
bool GxSpriteFrameCache::init() {
  m_spriteFrames = new GxDictionary();
  m_spriteFramesAliases = new GxDictionary();
  m_loadedFileNames.clear();
  return true;
}

// The "format" number selects which keys describe a frame; a dictionary without metadata is read
// as format 0. An unsupported format is refused before any frame is touched, so it adds nothing.
void GxSpriteFrameCache::addSpriteFramesWithDictionary(GxDictionary* dictionary, GxTexture2D* texture) {
  if (!dictionary) return;
  auto* metadata = dynamic_cast<GxDictionary*>(dictionary->objectForKey("metadata"));
  auto* frames = dynamic_cast<GxDictionary*>(dictionary->objectForKey("frames"));
  const int format = metadata ? gxIntIn(metadata, "format") : 0;
  if (format < 0 || format > 3) {
    GX_ASSERT(false, "format is not supported for GxSpriteFrameCache addSpriteFramesWithDictionary:textureFilename:");
    return;
  }
  if (!frames) return;
  GX_ASSERT(frames->count() == 0 || frames->keyKind() != GxDictionary::KeyKind::Integer,
            "Should not call this function for integer dictionary");
  // The loop below reads string keys, so an integer-keyed dictionary must not reach it. The
  // assertion lets an empty dictionary through whatever its key kind.
  if (frames->keyKind() == GxDictionary::KeyKind::Integer) return;

  GxDictionaryEntry* element = nullptr;
  GX_DICT_FOREACH(frames, element) {
    auto* frameDict = dynamic_cast<GxDictionary*>(element->getObject());
    const std::string name = element->getStrKey();
    // Skipping a name that is already cached also skips its aliases, since these are registered
    // further down in the same pass. Entries that are not dictionaries are passed over.
    if (!frameDict || m_spriteFrames->objectForKey(name)) continue;

    auto* frame = new GxSpriteFrame();
    if (format == 0) {
      const float x = gxFloatIn(frameDict, "x");
      const float y = gxFloatIn(frameDict, "y");
      const float w = gxFloatIn(frameDict, "width");
      const float h = gxFloatIn(frameDict, "height");
      const float ox = gxFloatIn(frameDict, "offsetX");
      const float oy = gxFloatIn(frameDict, "offsetY");
      const int ow = gxIntIn(frameDict, "originalWidth");
      const int oh = gxIntIn(frameDict, "originalHeight");
      // A missing original size is only logged: the frame is still created, with a zero in that
      // dimension.
      if (ow == 0 || oh == 0) {
        engineLog("%s : %s", "addSpriteFramesWithDictionary",
                  "gx: WARNING: originalWidth/Height not found on the GxSpriteFrame. AnchorPoint won't work as "
                  "expected. Regenrate the .plist");
      }
      // The sign of the original size is dropped, so -32 is taken as 32. Format 0 has no rotation
      // key and passes false.
      frame->initWithTexture(texture, GxRect(x, y, w, h), false, GxPoint(ox, oy),
                             GxSize(static_cast<float>(std::abs(ow)), static_cast<float>(std::abs(oh))));
    } else if (format == 1 || format == 2) {
      // Both formats store geometry as text to be parsed. Rotation is read for format 2 alone; a
      // "rotated" key in a format 1 list has no effect.
      const GxRect rect = GxRectParse(gxTextIn(frameDict, "frame"));
      const bool rotated = format == 2 && gxBoolIn(frameDict, "rotated");
      const GxPoint offset = GxPointParse(gxTextIn(frameDict, "offset"));
      const GxSize sourceSize = GxSizeParse(gxTextIn(frameDict, "sourceSize"));
      frame->initWithTexture(texture, rect, rotated, offset, sourceSize);
    } else {
      const GxSize spriteSize = GxSizeParse(gxTextIn(frameDict, "spriteSize"));
      const GxPoint offset = GxPointParse(gxTextIn(frameDict, "spriteOffset"));
      const GxSize sourceSize = GxSizeParse(gxTextIn(frameDict, "spriteSourceSize"));
      const GxRect textureRect = GxRectParse(gxTextIn(frameDict, "textureRect"));
      const bool rotated = gxBoolIn(frameDict, "textureRotated");
      auto* aliases = dynamic_cast<GxArray*>(frameDict->objectForKey("aliases"));
      // An alias maps to the frame's name, not to the frame itself: alias "b" listed under frame
      // "a" is stored as "b" -> "a", and lookup then takes a second step. The first entry that is
      // not a string ends the list. A name already in use as an alias is logged, yet still set.
      if (aliases) {
        for (unsigned int i = 0; i < aliases->count(); ++i) {
          auto* alias = dynamic_cast<GxString*>(aliases->objectAtIndex(i));
          if (!alias) break;
          const std::string aliasName = alias->getCString();
          if (m_spriteFramesAliases->objectForKey(aliasName)) {
            engineLog("%s : gx: WARNING: an alias with name %s already exists", "addSpriteFramesWithDictionary",
                      aliasName.c_str());
          }
          m_spriteFramesAliases->setObject(GxString::create(name), aliasName);
        }
      }
      // The origin comes from textureRect but the size from spriteSize: textureRect
      // {{10,20},{30,40}} with spriteSize {28,38} gives the rect 10, 20, 28, 38.
      frame->initWithTexture(texture,
                             GxRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height),
                             rotated, offset, sourceSize);
    }
    m_spriteFrames->setObject(frame, name);
    // Gives up the reference from new, leaving the dictionary as the holder.
    // removeUnusedSpriteFrames depends on this: with one more reference left over, a frame would
    // never count as unused.
    frame->release();
  }
}

// The list is remembered under the name as passed, not its full path, and only after it was read,
// so a list that failed to open is tried again on the next call. The dictionary arrives retained
// and must be released here.
void GxSpriteFrameCache::addSpriteFramesWithFile(const char* plist, GxTexture2D* texture) {
  if (!plist || m_loadedFileNames.count(plist)) return;
  const std::string fullPath = GxFileUtils::sharedFileUtils()->fullPathForFilename(plist);
  GxDictionary* dict = GxDictionary::createWithContentsOfFileRetained(fullPath.c_str());
  if (!dict) return;
  addSpriteFramesWithDictionary(dict, texture);
  m_loadedFileNames.insert(plist);
  dict->release();
}

void GxSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName) {
  GX_ASSERT(textureFileName != nullptr, "texture name should not be null");
  if (!textureFileName) return;
  // The texture is requested before the overload below checks whether the list is already loaded.
  GxTexture2D* texture = GxTextureCache::sharedTextureCache()->addImage(textureFileName);
  if (!texture) {
    engineLog("gx: GxSpriteFrameCache: couldn't load texture file. File not found %s", textureFileName);
    return;
  }
  addSpriteFramesWithFile(plist, texture);
}

void GxSpriteFrameCache::addSpriteFramesWithFile(const char* plist) {
  GX_ASSERT(plist != nullptr, "plist filename should not be NULL");
  if (!plist || m_loadedFileNames.count(plist)) return;
  GxFileUtils* files = GxFileUtils::sharedFileUtils();
  const std::string fullPath = files->fullPathForFilename(plist);
  GxDictionary* dict = GxDictionary::createWithContentsOfFileRetained(fullPath.c_str());
  if (!dict) return;

  std::string texturePath;
  auto* metadata = dynamic_cast<GxDictionary*>(dict->objectForKey("metadata"));
  const char* textureFileName = metadata ? gxTextIn(metadata, "textureFileName") : "";
  if (textureFileName[0] != '\0') {
    // A name given in the metadata is resolved relative to the list's own location.
    texturePath = files->fullPathFromRelativeFile(textureFileName, plist);
  } else {
    // Replaces the text from the last dot on: "ui/hud.v2.plist" becomes "ui/hud.v2.png". A name
    // without a dot just gets ".png" appended.
    texturePath = plist;
    const size_t dot = texturePath.rfind('.');
    if (dot != std::string::npos) texturePath.erase(dot);
    texturePath += ".png";
    engineLog("gx: GxSpriteFrameCache: Trying to use file %s as texture", texturePath.c_str());
  }
  GxTexture2D* texture = GxTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
  // The list counts as loaded only if its texture was found; otherwise a later call goes through
  // the whole search again.
  if (texture) {
    addSpriteFramesWithDictionary(dict, texture);
    m_loadedFileNames.insert(plist);
  } else {
    engineLog("gx: GxSpriteFrameCache: Couldn't load texture");
  }
  dict->release();
}

// Unlike the dictionary loader, this does not look for an existing frame of that name first.
void GxSpriteFrameCache::addSpriteFrame(GxSpriteFrame* frame, const char* frameName) {
  if (!frame || !frameName) return;
  m_spriteFrames->setObject(frame, frameName);
}

void GxSpriteFrameCache::removeSpriteFrames() {
  m_spriteFrames->removeAllObjects();
  m_spriteFramesAliases->removeAllObjects();
  m_loadedFileNames.clear();
}

void GxSpriteFrameCache::removeUnusedSpriteFrames() {
  bool removed = false;
  GxDictionaryEntry* element = nullptr;
  GX_DICT_FOREACH(m_spriteFrames, element) {
    // A single reference means that nobody but this dictionary holds the frame.
    if (element->getObject()->isSingleReference()) {
      engineLog("gx: GxSpriteFrameCache: removing unused frame: %s", element->getStrKey());
      m_spriteFrames->removeObjectForKey(std::string(element->getStrKey()));
      removed = true;
    }
  }
  // No record ties a frame to its list, so all list names are forgotten. Loading a list again then
  // restores just its missing frames, because names still cached are skipped.
  if (removed) m_loadedFileNames.clear();
}

// The name is tried as an alias first. A match removes the frame it points to along with that
// alias; otherwise the name is taken as a frame name.
void GxSpriteFrameCache::removeSpriteFrameByName(const char* name) {
  if (!name) return;
  if (auto* key = dynamic_cast<GxString*>(m_spriteFramesAliases->objectForKey(name))) {
    m_spriteFrames->removeObjectForKey(std::string(key->getCString()));
    m_spriteFramesAliases->removeObjectForKey(name);
  } else {
    m_spriteFrames->removeObjectForKey(name);
  }
  m_loadedFileNames.clear();
}

// Reads the list again to learn its frame names. The list is forgotten even if it can no longer be
// opened.
void GxSpriteFrameCache::removeSpriteFramesFromFile(const char* plist) {
  if (!plist) return;
  const std::string fullPath = GxFileUtils::sharedFileUtils()->fullPathForFilename(plist);
  GxDictionary* dict = GxDictionary::createWithContentsOfFileRetained(fullPath.c_str());
  if (dict) {
    removeSpriteFramesFromDictionary(dict);
    dict->release();
  }
  m_loadedFileNames.erase(plist);
}

// Matches by name alone, so a cached frame goes even if it was added from elsewhere under a name
// in this dictionary. Null, a missing "frames" entry and integer keys are ignored.
void GxSpriteFrameCache::removeSpriteFramesFromDictionary(GxDictionary* dictionary) {
  auto* frames = dictionary ? dynamic_cast<GxDictionary*>(dictionary->objectForKey("frames")) : nullptr;
  if (!frames || frames->keyKind() == GxDictionary::KeyKind::Integer) return;
  GxArray* keys = GxArray::create();
  GxDictionaryEntry* element = nullptr;
  GX_DICT_FOREACH(frames, element) {
    if (m_spriteFrames->objectForKey(element->getStrKey())) keys->addObject(GxString::create(element->getStrKey()));
  }
  m_spriteFrames->removeObjectsForKeys(keys);
}

void GxSpriteFrameCache::removeSpriteFramesFromTexture(GxTexture2D* texture) {
  GxArray* keys = GxArray::create();
  GxDictionaryEntry* element = nullptr;
  GX_DICT_FOREACH(m_spriteFrames, element) {
    auto* frame = static_cast<GxSpriteFrame*>(element->getObject());
    // Compares texture identity. For a frame that knows just a file name, getTexture may go
    // through the texture cache.
    if (frame->getTexture() == texture) keys->addObject(GxString::create(element->getStrKey()));
  }
  m_spriteFrames->removeObjectsForKeys(keys);
}

// Frame names win over aliases. An unknown name returns null silently, while an alias whose frame
// has been removed is logged. No reference is added for the caller, who must retain a frame to
// keep it beyond its removal from the cache.
GxSpriteFrame* GxSpriteFrameCache::spriteFrameByName(const char* name) {
  if (!name) return nullptr;
  if (auto* frame = static_cast<GxSpriteFrame*>(m_spriteFrames->objectForKey(name))) return frame;
  auto* key = dynamic_cast<GxString*>(m_spriteFramesAliases->objectForKey(name));
  if (!key) return nullptr;
  auto* frame = static_cast<GxSpriteFrame*>(m_spriteFrames->objectForKey(std::string(key->getCString())));
  if (!frame) engineLog("gx: GxSpriteFrameCache: Frame '%s' not found", name);
  return frame;
}

}  // namespace gx
