/*
 * Turns animation property lists into GxAnimation objects and keeps them in a dictionary under
 * their names. A file is loaded into a dictionary, the sprite sheets it lists go into the shared
 * GxSpriteFrameCache, and then one of two parsers, picked by the format number, looks up the
 * sprite frames there and stores the animations through addAnimation. The lookups happen during
 * parsing, so the sprite frames have to be loaded beforehand. Caches made with create() have their
 * own animations but use the same sprite frame cache.
 */
#include "animation/GxAnimationCache.h"

#include <string>

#include "animation/GxAnimation.h"
#include "animation/GxAnimationFrame.h"
#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "files/GxDictionaryValues.h"
#include "files/GxFileUtils.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace gx {

namespace {

GxAnimationCache* s_sharedAnimationCache = nullptr;

// Animations are stored under string names, so a dictionary keyed by integers is refused; the
// result lets the parser return if the assertion does not end the program.
bool stringKeys(GxDictionary* dict) {
  const bool ok = dict->keyKind() != GxDictionary::KeyKind::Integer;
  GX_ASSERT(ok, "Should not call this function for integer dictionary");
  return ok;
}

void logMissingFrame(const char* animation, const char* frame) {
  engineLog(
      "gx: GxAnimationCache: Animation '%s' refers to frame '%s' which is not currently in the "
      "GxSpriteFrameCache. This frame will not be added to the animation.",
      animation, frame);
}

void logNoFrames(const char* animation) {
  engineLog(
      "gx: GxAnimationCache: Animation '%s' found in dictionary without any frames - cannot add to "
      "animation cache.",
      animation);
}

}  // namespace

GxAnimationCache::~GxAnimationCache() { GX_SAFE_RELEASE(m_animations); }

GxAnimationCache* GxAnimationCache::sharedAnimationCache() {
  if (!s_sharedAnimationCache) {
    // The constructor leaves m_animations null and the other methods use it unchecked, so whoever
    // creates a cache has to assign the dictionary at once, as create() does too.
    s_sharedAnimationCache = new GxAnimationCache();
    s_sharedAnimationCache->m_animations = new GxDictionary();
  }
  return s_sharedAnimationCache;
}

// Clears the pointer as well, so the next sharedAnimationCache() call starts an empty cache. A
// pointer fetched earlier stays valid only if its holder retained it.
void GxAnimationCache::purgeSharedAnimationCache() { GX_SAFE_RELEASE_NULL(s_sharedAnimationCache); }

GxAnimationCache* GxAnimationCache::create() {
  auto* cache = new GxAnimationCache();
  cache->m_animations = new GxDictionary();
  return gxAutorelease(cache);
}

void GxAnimationCache::addAnimation(GxAnimation* animation, const char* name) {
  if (!animation || !name) return;
  m_animations->setObject(animation, name);
}

void GxAnimationCache::removeAnimationByName(const char* name) {
  if (!name) return;
  m_animations->removeObjectForKey(name);
}

GxAnimation* GxAnimationCache::animationByName(const char* name) {
  if (!name) return nullptr;
  return static_cast<GxAnimation*>(m_animations->objectForKey(name));
}

// Reads entries whose "frames" is a plain array of sprite frame names. Each frame lasts one delay
// unit, and "delay" gives the length of that unit.
void GxAnimationCache::parseVersion1(GxDictionary* animations) {
  if (!stringKeys(animations)) return;
  GxSpriteFrameCache* frameCache = GxSpriteFrameCache::sharedSpriteFrameCache();
  GxDictionaryEntry* element = nullptr;
  GX_DICT_FOREACH(animations, element) {
    const char* name = element->getStrKey();
    auto* animationDict = dynamic_cast<GxDictionary*>(element->getObject());
    // A value of the wrong type casts to null and is reported like a missing one. An empty array
    // is not null and passes this test; the count check after the loop drops it.
    auto* frameNames = animationDict ? dynamic_cast<GxArray*>(animationDict->objectForKey("frames")) : nullptr;
    if (!frameNames) {
      logNoFrames(name);
      continue;
    }
    const float delay = gxFloatIn(animationDict, "delay");
    GxArray* frames = GxArray::createWithCapacity(frameNames->count());
    // Counts the names tried, so that gaps show up later: with names A, B and C and no sprite
    // frame for B, asked is 3 and frames holds 2, and the animation is still added after a
    // warning.
    unsigned int asked = 0;
    for (unsigned int i = 0; i < frameNames->count(); ++i) {
      auto* frameName = dynamic_cast<GxString*>(frameNames->objectAtIndex(i));
      // The first entry that is not a string ends the list; frames gathered before it are kept.
      if (!frameName) break;
      ++asked;
      GxSpriteFrame* spriteFrame = frameCache->spriteFrameByName(frameName->getCString());
      if (!spriteFrame) {
        logMissingFrame(name, frameName->getCString());
        continue;
      }
      auto* frame = new GxAnimationFrame();
      frame->initWithSpriteFrame(spriteFrame, 1, nullptr);
      frames->addObject(frame);
      // The array took its own reference in addObject, so giving up the one from new leaves the
      // array as sole owner.
      frame->release();
    }
    if (frames->count() == 0) {
      engineLog(
          "gx: GxAnimationCache: None of the frames for animation '%s' were found in the GxSpriteFrameCache. "
          "Animation is not being added to the Animation Cache.",
          name);
      continue;
    }
    if (frames->count() != asked) {
      engineLog(
          "gx: GxAnimationCache: An animation in your dictionary refers to a frame which is not in the "
          "GxSpriteFrameCache. Some or all of the frames for the animation '%s' may be missing.",
          name);
    }
    addAnimation(GxAnimation::create(frames, delay, 1), name);
  }
}

// Here each frame is a dictionary with its own delay in units and optional user info. Unlike in
// parseVersion1, an animation is stored even when none of its frames were found.
void GxAnimationCache::parseVersion2(GxDictionary* animations) {
  if (!stringKeys(animations)) return;
  GxSpriteFrameCache* frameCache = GxSpriteFrameCache::sharedSpriteFrameCache();
  GxDictionaryEntry* element = nullptr;
  GX_DICT_FOREACH(animations, element) {
    const char* name = element->getStrKey();
    auto* animationDict = dynamic_cast<GxDictionary*>(element->getObject());
    auto* frameDicts = animationDict ? dynamic_cast<GxArray*>(animationDict->objectForKey("frames")) : nullptr;
    if (!frameDicts) {
      logNoFrames(name);
      continue;
    }
    GxString* loops = gxStringIn(animationDict, "loops");
    GxString* restore = gxStringIn(animationDict, "restoreOriginalFrame");
    GxArray* frames = GxArray::createWithCapacity(frameDicts->count());
    for (unsigned int i = 0; i < frameDicts->count(); ++i) {
      auto* frameDict = dynamic_cast<GxDictionary*>(frameDicts->objectAtIndex(i));
      if (!frameDict) break;
      GxString* frameName = gxStringIn(frameDict, "spriteframe");
      const char* frameText = frameName ? frameName->getCString() : "";
      GxSpriteFrame* spriteFrame = frameCache->spriteFrameByName(frameText);
      if (!spriteFrame) {
        logMissingFrame(name, frameText);
        continue;
      }
      auto* userInfo = dynamic_cast<GxDictionary*>(frameDict->objectForKey("notification"));
      auto* frame = new GxAnimationFrame();
      frame->initWithSpriteFrame(spriteFrame, gxFloatIn(frameDict, "delayUnits"), userInfo);
      frames->addObject(frame);
      frame->release();
    }
    const float delayPerUnit = gxFloatIn(animationDict, "delayPerUnit");
    // A missing or empty "loops" means 1, while a given value is taken as it is: "3" gives 3 and
    // "0" gives 0. A negative number wraps to a very large unsigned count.
    const unsigned int loopCount = (loops && loops->length() > 0) ? static_cast<unsigned int>(loops->intValue()) : 1;
    auto* animation = new GxAnimation();
    animation->initWithAnimationFrames(frames, delayPerUnit, loopCount);
    animation->setRestoreOriginalFrame(restore && restore->boolValue());
    addAnimation(animation, name);
    animation->release();
  }
}

void GxAnimationCache::addAnimationsWithDictionary(GxDictionary* dictionary, const char* plist) {
  if (!dictionary) return;
  auto* animations = dynamic_cast<GxDictionary*>(dictionary->objectForKey("animations"));
  if (!animations) {
    engineLog("gx: GxAnimationCache: No animations were found in provided dictionary.");
    return;
  }
  // A list without a properties dictionary is read as format 1 and names no sprite sheets, so the
  // caller has to load its sprite frames first.
  auto* properties = dynamic_cast<GxDictionary*>(dictionary->objectForKey("properties"));
  if (!properties) {
    parseVersion1(animations);
    return;
  }
  GxString* formatText = gxStringIn(properties, "format");
  const int format = formatText ? formatText->intValue() : 0;
  // Has to come before parsing, which leaves out frames it can't find in the sprite frame cache.
  // The sheets are loaded even when the format then turns out to be neither 1 nor 2.
  if (auto* sheets = dynamic_cast<GxArray*>(properties->objectForKey("spritesheets"))) {
    GxSpriteFrameCache* frameCache = GxSpriteFrameCache::sharedSpriteFrameCache();
    for (unsigned int i = 0; i < sheets->count(); ++i) {
      auto* sheet = dynamic_cast<GxString*>(sheets->objectAtIndex(i));
      if (!sheet) break;
      if (plist) {
        const std::string path = GxFileUtils::sharedFileUtils()->fullPathFromRelativeFile(sheet->getCString(), plist);
        frameCache->addSpriteFramesWithFile(path.c_str());
      } else {
        frameCache->addSpriteFramesWithFile(sheet->getCString());
      }
    }
  }
  if (format == 1) {
    parseVersion1(animations);
  } else if (format == 2) {
    parseVersion2(animations);
  } else {
    GX_ASSERT(false, "Invalid animation format");
  }
}

void GxAnimationCache::addAnimationsWithFile(const char* plist) {
  GX_ASSERT(plist != nullptr, "Invalid texture file name");
  if (!plist) return;
  const std::string path = GxFileUtils::sharedFileUtils()->fullPathForFilename(plist);
  GxDictionary* dict = GxDictionary::createWithContentsOfFile(path.c_str());
  GX_ASSERT(dict != nullptr, "GxAnimationCache: File could not be found");
  if (!dict) return;
  // The name is passed on as given, not as the full path, and sheet names are resolved relative to
  // it.
  addAnimationsWithDictionary(dict, plist);
}

}  // namespace gx
