#ifndef VORRAK_UNITS_GXSPINEATLAS_H
#define VORRAK_UNITS_GXSPINEATLAS_H

#include <memory>
#include <string>

#include "base/GxObject.h"
#include "skeletal/Atlas.h"

namespace spine {

/// A texture atlas of skeletal animations as a reference-counted engine object; owns the
/// runtime atlas and with it the page textures.
class GxSpineAtlas : public gx::GxObject {
 public:
  /// Reads the atlas found through the file utilities' search paths; null when it cannot be
  /// read, with the reason in `error` when given.
  static GxSpineAtlas* create(const std::string& atlasPath, std::string* error = nullptr);

  skeletal::Atlas* getAtlas() const { return m_atlas.get(); }

 private:
  std::unique_ptr<skeletal::Atlas> m_atlas;
};

}  // namespace spine

#endif
