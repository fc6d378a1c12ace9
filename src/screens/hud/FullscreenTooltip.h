#ifndef VORRAK_HUD_FULLSCREENTOOLTIP_H
#define VORRAK_HUD_FULLSCREENTOOLTIP_H

#include <array>

#include "ui/UiState.h"

namespace gx {
class GxGLProgram;
class GxLayerColor;
}  // namespace gx

namespace vorrak {

class TooltipNode;

/// A tutorial tooltip over a darkened screen with a round hole around the tooltip's target. It
/// swallows every touch and closes on the first touch that ends after its 0.4 s fade-in. Each
/// one compiles and owns its own cover program, so two in a row keep their own hole.
class FullscreenTooltip : public util::UiState {
 public:
  /// Autoreleased; null when init fails.
  static FullscreenTooltip* create(TooltipNode* tooltip);
  ~FullscreenTooltip() override;
  bool init() override;
  /// Puts the hole around the tooltip's target: its centre and half its larger extent.
  void onEnter() override;
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override { return true; }
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void fadeIn() override;
  void fadeOut() override;

  bool isClosable() const { return m_closable; }
  gx::GxLayerColor* getCover() const { return m_cover; }
  gx::GxGLProgram* getShader() const { return m_shader; }
  int getHighlightUniform() const { return m_highlightUniform; }
  /// The hole as last given to the program: centre x, centre y, radius, 0.
  const std::array<float, 4>& getHighlight() const { return m_highlight; }

 private:
  explicit FullscreenTooltip(TooltipNode* tooltip);

  TooltipNode* m_tooltip;               ///< retained
  gx::GxLayerColor* m_cover = nullptr;  ///< retained
  gx::GxGLProgram* m_shader = nullptr;  ///< retained
  int m_highlightUniform = -1;
  std::array<float, 4> m_highlight{};
  bool m_closable = false;
};

}  // namespace vorrak

#endif
