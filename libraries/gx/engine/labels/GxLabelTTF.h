#ifndef GX_LABELS_GXLABELTTF_H
#define GX_LABELS_GXLABELTTF_H

#include <string>

#include "labels/GxLabelProtocol.h"
#include "labels/GxTextDefinition.h"
#include "sprite_nodes/GxSprite.h"

namespace gx {

/// A text rendered by the system font machinery into one alpha texture, shown as a sprite.
/// Every change of text, font or layout renders the texture again.
class GxLabelTTF : public GxSprite, public GxLabelProtocol {
 public:
  GxLabelTTF() = default;

  static GxLabelTTF* create();
  /// Centred, top aligned, as large as the text.
  static GxLabelTTF* create(const char* text, const char* fontName, float fontSize);
  static GxLabelTTF* create(const char* text, const char* fontName, float fontSize, const GxSize& dimensions,
                            int hAlignment);
  static GxLabelTTF* create(const char* text, const char* fontName, float fontSize, const GxSize& dimensions,
                            int hAlignment, int vAlignment);

  /// An empty text in "Helvetica" 12, left and top aligned.
  bool init() override;
  /// Left and top aligned, as large as the text.
  bool initWithString(const char* text, const char* fontName, float fontSize);
  bool initWithString(const char* text, const char* fontName, float fontSize, const GxSize& dimensions, int hAlignment);
  bool initWithString(const char* text, const char* fontName, float fontSize, const GxSize& dimensions, int hAlignment,
                      int vAlignment);

  /// Renders when the text changes; null is refused with an assertion.
  void setString(const char* text) override;
  const char* getString() override { return m_string.c_str(); }
  /// Keeps the alpha-texture shader whatever the texture.
  void setTexture(GxTexture2D* texture) override;

  // Each setter renders again when the value changes and the text is not empty.
  int getHorizontalAlignment() const { return m_horizontalAlignment; }
  void setHorizontalAlignment(int alignment);
  int getVerticalAlignment() const { return m_verticalAlignment; }
  void setVerticalAlignment(int alignment);
  const GxSize& getDimensions() const { return m_dimensions; }
  void setDimensions(const GxSize& dimensions);
  float getFontSize() const { return m_fontSize; }
  void setFontSize(float fontSize);
  const char* getFontName() const { return m_fontName.c_str(); }
  void setFontName(const char* fontName);

  /// The definition a render hands to the texture, scaled to pixels.
  gxTextDefinition textDefinition() const;
  /// How many times the text texture was rendered (test and statistics aid).
  int getRenderCount() const { return m_renderCount; }

 protected:
  void updateTexture();

  GxSize m_dimensions;
  int m_horizontalAlignment = kGxTextAlignmentCenter;
  int m_verticalAlignment = kGxVerticalTextAlignmentTop;
  std::string m_fontName;
  float m_fontSize = 0;
  std::string m_string;
  bool m_shadowEnabled = false;
  GxSize m_shadowOffset;
  float m_shadowBlur = 0;
  float m_shadowOpacity = 0;
  bool m_strokeEnabled = false;
  gxColor3B m_strokeColor = {0, 0, 0};
  float m_strokeSize = 0;
  gxColor3B m_textFillColor = {255, 255, 255};
  int m_renderCount = 0;
};

}  // namespace gx

#endif
