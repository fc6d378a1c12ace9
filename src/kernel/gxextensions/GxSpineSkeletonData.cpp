/*
 * Turns a skeleton's JSON file into an engine object that nodes can share, resolving its images
 * with the given atlas. Failures are logged and return null before the object is made or the atlas
 * retained.
 */
#include "gxextensions/GxSpineSkeletonData.h"

#include "base/GxLog.h"
#include "files/GxFileUtils.h"
#include "gxextensions/GxSpineAtlas.h"
#include "gxextensions/GxSpineHost.h"
#include "skeletal/RigReader.h"

namespace spine {

GxSpineSkeletonData* GxSpineSkeletonData::create(const std::string& jsonPath, GxSpineAtlas* atlas) {
  if (!atlas) {
    GXLOG("Error reading skeleton '%s': %s", jsonPath.c_str(), "no atlas");
    return nullptr;
  }
  installRuntimeHost();
  const std::string fullPath = gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(jsonPath.c_str());
  skeletal::RigReader reader(atlas->getAtlas());
  std::unique_ptr<skeletal::Rig> data = reader.readFile(fullPath);
  if (!data) {
    GXLOG("Error reading skeleton '%s': %s", jsonPath.c_str(), reader.error().c_str());
    return nullptr;
  }
  auto* object = new GxSpineSkeletonData();
  object->m_data = std::move(data);
  object->m_atlas = atlas;
  atlas->retain();
  return gx::gxAutorelease(object);
}

GxSpineSkeletonData::~GxSpineSkeletonData() {
  // The rig is freed by hand because members are destroyed only after this body, when the atlas
  // may already be gone.
  m_data.reset();
  GX_SAFE_RELEASE(m_atlas);
}

}  // namespace spine
