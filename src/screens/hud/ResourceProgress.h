#ifndef VORRAK_HUD_RESOURCEPROGRESS_H
#define VORRAK_HUD_RESOURCEPROGRESS_H

#include <string>

#include "nodes/GxNode.h"

namespace vorrak {

class GxProgressSprite;

/// One half of the resource globe: a bar filled from the bottom and a preview bar behind it that
/// pulses while an ability's cost (or gain) is previewed. Values are fractions of the resource's
/// maximum; the frame covers a margin at both ends, so the drawn fill is stretched between them.
class ResourceProgress : public gx::GxNode {
 public:
  /// Autoreleased; null when a frame is missing.
  static ResourceProgress* create(const std::string& frameName, const std::string& lowerPreviewFrame,
                                  const std::string& higherPreviewFrame);
  ~ResourceProgress() override;
  using gx::GxNode::init;
  /// Both bars centred, filled from the bottom and animated with the flash; the node takes the
  /// bar frame's size.
  bool init(const std::string& frameName, const std::string& lowerPreviewFrame, const std::string& higherPreviewFrame);

  /// The drawn fill of a value: full from 1 − margin, empty at 0 and below, else stretched
  /// between the margins.
  static float displayedFill(float value, float margin);

  void setMargin(float margin) { m_margin = margin; }
  float getMargin() const { return m_margin; }
  /// The animation kind of both bars.
  void setAnimation(int animation);
  /// Both bars show the value; the preview fades out over 0.6 s.
  void setValue(float value);
  float getValue() const { return m_value; }
  /// A gain fills the preview bar up to the value in the higher frame; a loss lowers the front bar
  /// and leaves the preview bar, in the lower frame, showing what goes. The preview pulses.
  void showPreview(float value);
  float getPreviewValue() const { return m_previewValue; }

  GxProgressSprite* getBar() const { return m_bar; }
  GxProgressSprite* getPreviewBar() const { return m_previewBar; }

 private:
  float m_value = 1;
  float m_previewValue = 0;
  float m_margin = 0;
  GxProgressSprite* m_bar = nullptr;         ///< retained
  GxProgressSprite* m_previewBar = nullptr;  ///< retained
  std::string m_frameName;
  std::string m_lowerPreviewFrame;
  std::string m_higherPreviewFrame;
};

}  // namespace vorrak

#endif
