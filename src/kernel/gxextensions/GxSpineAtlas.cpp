/*
 * Wraps a loaded runtime atlas in an autoreleased engine object, which is created only once
 * loading has succeeded.
 */
#include "gxextensions/GxSpineAtlas.h"

#include "files/GxFileUtils.h"
#include "gxextensions/GxSpineHost.h"

namespace spine {

GxSpineAtlas* GxSpineAtlas::create(const std::string& atlasPath, std::string* error) {
  // Must come before the load, which reads files and makes page textures through these functions.
  installRuntimeHost();
  const std::string fullPath = gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(atlasPath.c_str());
  std::unique_ptr<skeletal::Atlas> atlas = skeletal::Atlas::load(fullPath, error);
  if (!atlas) return nullptr;
  auto* object = new GxSpineAtlas();
  object->m_atlas = std::move(atlas);
  return gx::gxAutorelease(object);
}

}  // namespace spine
