// The portrait frames of a unit definition. Kept out of the level database library, which links
// no GL: it asks the engine's sprite-frame cache.

#include "data/UnitData.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

std::string UnitData::getBaseName(const UnitData* definition) {
  if (!definition) return std::string();
  std::string base = definition->skeletonPath;
  const size_t slash = base.find_last_of('/');
  if (slash != std::string::npos) base.erase(0, slash + 1);
  const size_t dot = base.find('.');
  if (dot != std::string::npos) base.erase(dot);
  return base;
}

std::string UnitData::getDefaultPortraitName(const UnitData* definition) {
  return definition ? getBaseName(definition) + "_portrait" : std::string();
}

std::string UnitData::getSkinPortraitName(const UnitData* definition, const std::string& skin) {
  if (!definition) return std::string();
  const std::string skinned = getBaseName(definition) + "_" + skin + "_portrait";
  if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(skinned.c_str())) return skinned;
  return getDefaultPortraitName(definition);
}

std::string UnitData::getPortraitName(const UnitData* definition) {
  if (!definition || definition->skins.empty()) return getDefaultPortraitName(definition);
  return getSkinPortraitName(definition, definition->skins.front());
}

}  // namespace vorrak
