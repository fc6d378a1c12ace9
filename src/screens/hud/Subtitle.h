#ifndef VORRAK_HUD_SUBTITLE_H
#define VORRAK_HUD_SUBTITLE_H

#include <string>

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxLabelTTF;
class GxSprite;
}  // namespace gx

namespace vorrak {

/// One caption line on a bubble ("PopupComment" and its mirror image) at a fixed height of the
/// screen. Colour goes to the text; opacity to the text and the bubble.
class Subtitle : public gx::GxNodeRGBA {
 public:
  /// Autoreleased; null when init fails. A width of 0 takes 2.2 × 0.8 bubble halves with
  /// `autoWidth`, else the window's width. An empty text gives an invisible subtitle.
  static Subtitle* create(const std::string& text, int kind, int placement, bool centred, bool autoWidth,
                          float fontSize, float width);
  ~Subtitle() override;

  /// Visible exactly when the text is not empty; the bubble keeps its size.
  void setText(const std::string& text);
  /// At (0.5 W, f × H) of the window with f 0.2, 0.3 or 0.35 for placement 0, 1 or 2; any
  /// other placement puts it at the bottom edge.
  void setPlacement(int placement);
  void setFrameVisible(bool visible);

  void setColor(const gx::gxColor3B& color) override;
  const gx::gxColor3B& getColor() override;
  unsigned char getOpacity() override;
  void setOpacity(unsigned char opacity) override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

  gx::GxLabelTTF* getLabel() const { return m_label; }
  int getKind() const { return m_kind; }

 private:
  using gx::GxNodeRGBA::init;
  bool init(const std::string& text, int kind, int placement, bool centred, bool autoWidth, float fontSize,
            float width);

  gx::GxLabelTTF* m_label = nullptr;    ///< child, tag 2
  gx::GxSprite* m_leftHalf = nullptr;   ///< retained
  gx::GxSprite* m_rightHalf = nullptr;  ///< retained
  int m_kind = 0;
};

}  // namespace vorrak

#endif
