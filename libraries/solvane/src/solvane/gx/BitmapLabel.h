#ifndef SOLVANE_GX_BITMAPLABEL_H
#define SOLVANE_GX_BITMAPLABEL_H

#include <string>
#include <vector>

#include "base/GxTypes.h"
#include "labels/GxLabelProtocol.h"
#include "nodes/GxNode.h"
#include "solvane/gx/DefaultRGBAProtocol.h"

namespace gx {
class GxSprite;
class GxSpriteFrame;
class GxTextureAtlas;
}  // namespace gx

namespace solvane {

class BitmapFont;

/// One row of glyphs of a bitmap font in one style, drawn with one atlas draw. "{name}" in the
/// text shows the font's frame of that name inline; characters without a glyph are dropped.
/// The quads carry the colour, so colour and opacity changes lay the label out again.
class BitmapLabel : public gx::GxNode, public gx::GxLabelProtocol, public DefaultRGBAProtocol {
 public:
  ~BitmapLabel() override;

  /// Autoreleased label, null when the node cannot be initialised.
  static BitmapLabel* create(const std::string& text, BitmapFont* font, const std::string& style);
  static BitmapLabel* create(BitmapFont* font, const std::string& style);

  virtual bool initWithFont(BitmapFont* font);
  /// Retains the font and lays out again.
  void setFont(BitmapFont* font);
  BitmapFont* getFont() const { return m_font; }
  void setStyle(const std::string& style);
  const std::string& getStyle() const { return m_style; }
  virtual void setString(const std::string& text);
  void setString(const char* text) override;
  const char* getString() override { return m_text.c_str(); }

  void updateDisplayedColor(const gx::gxColor3B& parentColor) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;
  /// Rebuilds the quads when dirty; an empty text or style shows nothing, with a zero size.
  virtual void updateLabel();
  void draw() override;

  gx::GxTextureAtlas* getTextureAtlas() const { return m_textureAtlas; }

 private:
  BitmapLabel() = default;
  void placeFrame(gx::GxSpriteFrame* frame, float* pen, float* height, bool* previousWasGlyph);

  std::string m_text;
  std::string m_style;
  BitmapFont* m_font = nullptr;
  gx::GxTextureAtlas* m_textureAtlas = nullptr;
  bool m_dirty = true;
  gx::GxSprite* m_layoutSprite = nullptr;  ///< makes each glyph's quad; kept between layouts
  std::vector<gx::gxV3F_C4B_T2F_Quad> m_quads;
};

}  // namespace solvane

#endif
