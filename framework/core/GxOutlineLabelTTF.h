#ifndef ZQUTIL_GXOUTLINELABELTTF_H
#define ZQUTIL_GXOUTLINELABELTTF_H

#include <string>

#include "base/GxGeometry.h"
#include "labels/GxLabelProtocol.h"
#include "nodes/GxNode.h"
#include "nodes/GxProtocols.h"

namespace gx {
class GxSprite;
}

namespace zqutil {

/// A system-font text with an optional coloured outline behind it, drawn from two textures.
/// Font, size, box, alignment and outline width are fixed once initialised.
class GxOutlineLabelTTF : public gx::GxNode, public gx::GxLabelProtocol, public gx::GxRGBAProtocol {
 public:
  ~GxOutlineLabelTTF() override;

  /// Sizes in points; `dimensions` (0, 0) fits the text. Outline width 0: no outline.
  static GxOutlineLabelTTF* create(const char* text, const gx::GxSize& dimensions, int alignment,
                                   const char* fontName, int outlineSize, float fontSize);
  static GxOutlineLabelTTF* create(const char* text, const char* fontName, int outlineSize, float fontSize);
  bool initWithString(const char* text, const gx::GxSize& dimensions, int alignment, const char* fontName,
                      int outlineSize, float fontSize);
  bool initWithString(const char* text, const char* fontName, int outlineSize, float fontSize);

  /// Renders the text (and its outline) into new textures; the size follows them.
  void setString(const char* text) override;
  const char* getString() override { return m_text.c_str(); }
  gx::GxSprite* getTextSprite() const { return m_textSprite; }
  gx::GxSprite* getOutlineSprite() const { return m_outlineSprite; }
  /// Applied at once when there is an outline, else kept for none.
  void setOutlineColor(const gx::gxColor3B& color);

  // Colour and opacity live in the sprites: black and 0 before there is a text sprite.
  void setColor(const gx::gxColor3B& color) override;
  const gx::gxColor3B& getColor() override;
  const gx::gxColor3B& getDisplayedColor() override { return getColor(); }
  void setOpacity(unsigned char opacity) override;
  unsigned char getOpacity() override;
  unsigned char getDisplayedOpacity() override { return getOpacity(); }
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }
  bool isCascadeColorEnabled() override { return false; }
  void setCascadeColorEnabled(bool) override {}
  void updateDisplayedColor(const gx::gxColor3B&) override {}
  bool isCascadeOpacityEnabled() override { return false; }
  void setCascadeOpacityEnabled(bool) override {}
  void updateDisplayedOpacity(unsigned char) override {}

  /// The outline, then the text moved up and right by the outline width.
  void draw() override;

 private:
  GxOutlineLabelTTF() = default;
  /// A sprite of the text rendered with an outline of that many pixels, retained; null when
  /// the text renders to nothing.
  gx::GxSprite* renderSprite(int outlinePixels);

  float m_fontSize = 0;
  int m_outlineSize = 0;
  std::string m_text;
  std::string m_fontName;
  gx::GxSize m_dimensions;
  int m_alignment = 1;
  gx::gxColor3B m_outlineColor = {0, 0, 0};
  gx::GxSprite* m_textSprite = nullptr;
  gx::GxSprite* m_outlineSprite = nullptr;
};

}  // namespace zqutil

#endif
