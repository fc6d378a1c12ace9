#ifndef VORRAK_UNITS_GXSPINESKELETONDATA_H
#define VORRAK_UNITS_GXSPINESKELETONDATA_H

#include <memory>
#include <string>

#include "base/GxObject.h"
#include "skeletal/Rig.h"

namespace spine {

class GxSpineAtlas;

/// Skeleton data read from one JSON file, shared by every node that shows it. Retains the atlas
/// it was read with and releases it after the data is gone.
class GxSpineSkeletonData : public gx::GxObject {
 public:
  /// Reads the file found through the search paths with the atlas' regions. Null when it cannot
  /// be read, after logging "Error reading skeleton '<jsonPath>': <reason>"; the atlas is then
  /// not retained.
  static GxSpineSkeletonData* create(const std::string& jsonPath, GxSpineAtlas* atlas);
  ~GxSpineSkeletonData() override;

  const skeletal::Rig* getData() const { return m_data.get(); }
  GxSpineAtlas* getAtlas() const { return m_atlas; }
  /// The named animation, or null.
  const skeletal::Clip* findAnimation(const std::string& name) const { return m_data->findClip(name); }
  /// How many events the skeleton defines.
  int getEventCount() const { return static_cast<int>(m_data->eventTypes().size()); }

 private:
  GxSpineAtlas* m_atlas = nullptr;
  std::unique_ptr<skeletal::Rig> m_data;
};

}  // namespace spine

#endif
