/*
 * Finds a sprite sheet by its base name and registers its frames, trying the text atlas first,
 * then the XML sheet, then the plist. Each attempt builds a parser of its own on the stack and
 * reports by its result whether the next format gets a turn. The first success ends the search, so
 * a sheet present in two formats is read from the earlier one.
 */
#include "solvane/gx/SpriteSheetLoader.h"

#include "GxDirector.h"
#include "files/GxFileUtils.h"
#include "files/GxSAXParser.h"
#include "solvane/gx/SpriteSheetParser_LibGDX.h"
#include "solvane/gx/SpriteSheetParser_SimpleXml.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace solvane {

namespace {

bool exists(const std::string& path) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  return files->fileExists(files->fullPathForFilename(path.c_str()));
}

}  // namespace

bool loadSpriteSheet(const std::string& name, gx::GxTexture2D* texture, bool withPngSuffix) {
  return loadSpriteSheet(name, texture, nullptr, withPngSuffix);
}

bool loadSpriteSheet(const std::string& name, gx::GxTexture2D* texture, gx::GxSpriteFrameCache* cache,
                     bool withPngSuffix) {
  if (!cache) cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  if (tryLoadLibGDXSheet(name + ".atlas", texture, cache, withPngSuffix)) return true;
  if (tryLoadSimpleXmlSheet(name + ".xml", texture, cache, withPngSuffix)) return true;
  // Without any sheet (or with none that reads) the frames are missing: that is no success.
  if (!exists(name + ".plist")) return false;
  // The engine call's outcome is not looked at: from here on, an existing plist file counts as
  // success.
  cache->addSpriteFramesWithFile((name + ".plist").c_str(), texture);
  return true;
}

// The suffix flag is unnamed because atlas names are registered unchanged.
bool tryLoadLibGDXSheet(const std::string& path, gx::GxTexture2D* texture, gx::GxSpriteFrameCache* cache, bool) {
  SpriteSheetParser_LibGDX parser;
  if (!parser.open(path)) return false;
  return parser.parse(cache ? cache : gx::GxSpriteFrameCache::sharedSpriteFrameCache(), texture);
}

// Frames are registered as their elements close, so those completed before a syntax error stay in
// the cache even though the result is false. A null cache is passed on, and the delegator picks
// the shared one.
bool tryLoadSimpleXmlSheet(const std::string& path, gx::GxTexture2D* texture, gx::GxSpriteFrameCache* cache,
                           bool withPngSuffix) {
  const std::string fullPath = gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
  SpriteSheetParser_SimpleXml delegator(cache, texture, withPngSuffix,
                                        gx::GxDirector::sharedDirector()->getContentScaleFactor());
  gx::GxXmlSaxParser parser;
  parser.init("UTF-8");
  parser.setDelegator(&delegator);
  return parser.parse(fullPath.c_str());
}

}  // namespace solvane
