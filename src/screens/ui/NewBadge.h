#ifndef VORRAK_UI_NEWBADGE_H
#define VORRAK_UI_NEWBADGE_H

#include <string>

#include "nodes/GxNodeRGBA.h"

namespace vorrak {

/// A tilted sticker with a short text ("new") on cards and items; a text too wide for the
/// sticker is scaled down to fit.
class NewBadge : public gx::GxNodeRGBA {
 public:
  /// The label sits at labelPosition (fractions of the sticker's size), rotated by
  /// labelRotation degrees. Null when the frame is missing.
  static NewBadge* create(const std::string& textKey, const std::string& frameName, const gx::GxPoint& labelPosition,
                          float labelRotation);
  /// The "new_gfx" sticker.
  static NewBadge* createNew(const std::string& textKey);
  /// The "new_upgrade_banner" sticker.
  static NewBadge* createUpgradeBanner(const std::string& textKey);

  gx::GxNode* getLabel() const { return m_label; }

 private:
  bool initBadge(const std::string& textKey, const std::string& frameName, const gx::GxPoint& labelPosition,
                 float labelRotation);

  gx::GxNode* m_label = nullptr;  ///< a child of the sticker sprite
};

}  // namespace vorrak

#endif
