// The portrait frame of a unit definition. Kept out of the level database library, which links
// no GL: it asks the engine's sprite-frame cache.

#include "data/UnitData.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

std::string UnitData::getPortraitName(const UnitData* definition) {
  if (!definition) return "";
  std::string base = definition->id;
  const size_t slash = base.find_last_of('/');
  if (slash != std::string::npos) base.erase(0, slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.erase(dot);
  if (!definition->skins.empty()) {
    const std::string skinned = base + "_" + definition->skins.front() + "_portrait";
    if (gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(skinned.c_str())) return skinned;
  }
  return base + "_portrait";
}

}  // namespace vorrak
