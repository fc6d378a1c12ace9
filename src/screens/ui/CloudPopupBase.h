#ifndef VORRAK_UI_CLOUDPOPUPBASE_H
#define VORRAK_UI_CLOUDPOPUPBASE_H

#include <string>

#include "solvane/gx/DefaultRGBAProtocol.h"
#include "ui/UiState.h"

namespace gx {
class GxLabelTTF;
class GxNodeRGBA;
}  // namespace gx
namespace solvane {
class StretchBox;
}

namespace vorrak {

class GridLayout;

/// The red paper frame the cloud-save popups share: a one-column grid of rows inside a frame
/// that fits it, centred on the screen; they grow in and slide out to the right.
class CloudPopupBase : public util::UiState, public solvane::DefaultRGBAProtocol {
 public:
  ~CloudPopupBase() override;
  /// Opacity 255, then a 0.2 s growth from nothing.
  void fadeIn() override;
  /// Slides out by the visible width in 0.25 s and leaves.
  void fadeOut() override;

  gx::GxNodeRGBA* getContent() const { return m_content; }
  solvane::StretchBox* getBackground() const { return m_background; }
  GridLayout* getMainGrid() const { return m_mainGrid; }

 protected:
  /// The state's flags, the content, the grid and the frame.
  bool initFrame();
  /// Sizes the frame round the grid and centres it in the visible area without the banner.
  void layoutFrame();
  /// A label of the popups: dimensions (width, 0), centred, colour 3.
  static gx::GxLabelTTF* createLabel(const std::string& text, int fontStyle, int sizeStyle, float width);
  /// An empty row 5 points high.
  void addSpacer();

  gx::GxNodeRGBA* m_content = nullptr;          ///< retained
  solvane::StretchBox* m_background = nullptr;  ///< retained
  GridLayout* m_mainGrid = nullptr;             ///< retained
};

}  // namespace vorrak

#endif
