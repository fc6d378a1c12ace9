#ifndef VORRAK_UI_SHELFNODE_H
#define VORRAK_UI_SHELFNODE_H

#include <string>
#include <vector>

#include "nodes/GxNodeRGBA.h"

namespace vorrak {

/// A row of items standing on a shelf of end and middle pieces, centred on x = 0: one segment
/// frame's width per item, the two ends outside the first and the last item.
class ShelfNode : public gx::GxNodeRGBA {
 public:
  /// Autoreleased. The left end uses alternateEndFrame (mirrored) when it is not empty, else
  /// endFrame; the right end is always endFrame mirrored. Items stand itemLift below the top
  /// of the segments.
  static ShelfNode* create(const std::vector<gx::GxNode*>& items, const std::string& endFrame,
                           const std::string& segmentFrame, const std::string& alternateEndFrame, float itemLift);
  using gx::GxNodeRGBA::init;
  virtual bool init(const std::vector<gx::GxNode*>& items, const std::string& endFrame,
                    const std::string& segmentFrame, const std::string& alternateEndFrame, float itemLift);
  /// Rebuilds the shelf around these items (the previous children leave without cleanup).
  virtual void setItems(const std::vector<gx::GxNode*>& items);

 private:
  std::string m_endFrame;
  std::string m_segmentFrame;
  std::string m_alternateEndFrame;
  float m_itemLift = 0;
};

}  // namespace vorrak

#endif
