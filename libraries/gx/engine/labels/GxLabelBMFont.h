#ifndef GX_LABELS_GXLABELBMFONT_H
#define GX_LABELS_GXLABELBMFONT_H

#include <string>
#include <vector>

#include "labels/GxLabelProtocol.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxProtocols.h"
#include "sprite_nodes/GxSpriteBatchNode.h"

namespace gx {

class GxBMFontConfiguration;

/// A text in a bitmap font: one batched glyph sprite per character, tagged with the
/// character's index in the displayed string; lines break at line feeds, optionally wrap at
/// a width and align left, centred or right.
class GxLabelBMFont : public GxSpriteBatchNode, public GxLabelProtocol, public GxRGBAProtocol {
 public:
  GxLabelBMFont() = default;
  ~GxLabelBMFont() override;

  /// Drops the shared font configurations; labels keep their own.
  static void purgeCachedData();

  static GxLabelBMFont* create();
  static GxLabelBMFont* create(const char* text, const char* fntFile, float width = kGxLabelAutomaticWidth,
                               int alignment = kGxTextAlignmentLeft);
  /// Null (with a warning) when the font cannot be loaded.
  static GxLabelBMFont* create(const char* text, const char* fntFile, float width, int alignment,
                               const GxPoint& imageOffset);

  bool init() override;
  bool initWithString(const char* text, const char* fntFile, float width, int alignment, const GxPoint& imageOffset);

  void setString(const char* text) override;
  /// With `rebuild` the text becomes the initial string and the layout runs again.
  virtual void setString(const char* text, bool rebuild);
  const char* getString() override { return m_initialStringUTF8.c_str(); }
  virtual void setCString(const char* text);
  /// Null counts as empty; see setString(text, rebuild).
  virtual void setStringUnits(const unsigned short* units, bool rebuild);
  /// Rebuilds from the initial string, wraps at the width and aligns the lines.
  virtual void wrapAndAlign();

  /// The layout setters (alignment, width, line break) lay out again even with an unchanged
  /// value, which puts glyphs a script moved back in place.
  virtual void setAlignment(int alignment);
  int getAlignment() const { return m_alignment; }
  /// Points of the scaled label; <= 0 turns wrapping off.
  virtual void setWidth(float width);
  float getWidth() const { return m_width; }
  /// Wrap inside words instead of at spaces.
  virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
  /// Loads and switches to another font; an unloadable file leaves the label without glyphs.
  void setFntFile(const char* fntFile);
  const char* getFntFile() const { return m_fntFile.c_str(); }
  GxBMFontConfiguration* getConfiguration() const { return m_configuration; }
  /// The displayed units (the initial string plus the line feeds wrapping inserted).
  const std::vector<unsigned short>& getDisplayedUnits() const { return m_string; }

  void setScale(float scale) override;
  using GxNode::setScale;
  void setScaleX(float scaleX) override;
  void setScaleY(float scaleY) override;
  void setAnchorPoint(const GxPoint& point) override;

  bool isOpacityModifyRGB() override { return m_isOpacityModifyRGB; }
  void setOpacityModifyRGB(bool modify) override;
  unsigned char getOpacity() override { return m_realOpacity; }
  unsigned char getDisplayedOpacity() override { return m_displayedOpacity; }
  void setOpacity(unsigned char opacity) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;
  /// Always false, so glyphs never take the label's colour through the cascade query.
  bool isCascadeOpacityEnabled() override { return false; }
  void setCascadeOpacityEnabled(bool enabled) override { m_cascadeOpacityEnabled = enabled; }
  const gxColor3B& getColor() override { return m_realColor; }
  const gxColor3B& getDisplayedColor() override { return m_displayedColor; }
  void setColor(const gxColor3B& color) override;
  void updateDisplayedColor(const gxColor3B& parentColor) override;
  bool isCascadeColorEnabled() override { return false; }
  void setCascadeColorEnabled(bool enabled) override { m_cascadeColorEnabled = enabled; }

 protected:
  /// Lays the glyph sprites out from the displayed units.
  void createFontChars();
  GxSprite* glyphSprite(int tag);
  /// Hides every glyph; the next layout shows the ones it uses.
  void hideGlyphs();
  void wrap();
  void align();

  std::vector<unsigned short> m_string;
  std::string m_fntFile;
  std::vector<unsigned short> m_initialString;
  std::string m_initialStringUTF8;
  int m_alignment = kGxTextAlignmentCenter;
  float m_width = kGxLabelAutomaticWidth;
  GxBMFontConfiguration* m_configuration = nullptr;  ///< retained
  bool m_lineBreakWithoutSpaces = false;
  GxPoint m_imageOffset;
  unsigned char m_displayedOpacity = 255;
  unsigned char m_realOpacity = 255;
  gxColor3B m_displayedColor = {255, 255, 255};
  gxColor3B m_realColor = {255, 255, 255};
  bool m_cascadeColorEnabled = true;
  bool m_cascadeOpacityEnabled = true;
  bool m_isOpacityModifyRGB = false;
};

}  // namespace gx

#endif
