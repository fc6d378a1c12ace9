#ifndef GX_EFFECTS_GXMOTIONSTREAK_H
#define GX_EFFECTS_GXMOTIONSTREAK_H

#include "base/GxTypes.h"
#include "nodes/GxNodeRGBA.h"
#include "sprite_nodes/GxSpriteProtocol.h"

namespace gx {

/// A fading textured ribbon behind a moving head point; the strip lives in the parent's space.
class GxMotionStreak : public GxNodeRGBA, public GxTextureProtocol {
 public:
  GxMotionStreak() = default;
  ~GxMotionStreak() override;

  static GxMotionStreak* create(float fade, float minSeg, float stroke, const gxColor3B& color, const char* path);
  static GxMotionStreak* create(float fade, float minSeg, float stroke, const gxColor3B& color, GxTexture2D* texture);
  /// minSeg -1 means stroke / 5; fade is the seconds a sample lives.
  bool initWithFade(float fade, float minSeg, float stroke, const gxColor3B& color, GxTexture2D* texture);

  /// Moves the head of the ribbon, not the node.
  void setPosition(const GxPoint& position) override;
  using GxNode::setPosition;
  /// Sets the colour and recolours the samples already laid.
  void tintWithColor(const gxColor3B& color);
  /// Drops every sample.
  void reset() { m_uNuPoints = 0; }

  GxTexture2D* getTexture() override { return m_pTexture; }
  void setTexture(GxTexture2D* texture) override;
  void setBlendFunc(gxBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
  gxBlendFunc getBlendFunc() override { return m_tBlendFunc; }
  bool isFastMode() const { return m_bFastMode; }
  void setFastMode(bool fastMode) { m_bFastMode = fastMode; }
  bool isStartingPositionInitialized() const { return m_bStartingPositionInitialized; }
  void setStartingPositionInitialized(bool value) { m_bStartingPositionInitialized = value; }
  unsigned int getMaxPoints() const { return m_uMaxPoints; }
  unsigned int getNuPoints() const { return m_uNuPoints; }
  /// Squared minimum distance between samples.
  float getMinSeg() const { return m_fMinSeg; }
  const GxPoint* getPointVertexes() const { return m_pPointVertexes; }
  const gxColor4B* getColors() const { return m_pColorPointer; }

  unsigned char getOpacity() override;
  void setOpacity(unsigned char opacity) override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }
  void update(float delta) override;
  void draw() override;

 private:
  bool m_bFastMode = false;
  bool m_bStartingPositionInitialized = false;
  GxTexture2D* m_pTexture = nullptr;
  gxBlendFunc m_tBlendFunc = {0x302, 0x303};
  GxPoint m_tPositionR;
  float m_fStroke = 0;
  float m_fFadeDelta = 0;
  float m_fMinSeg = 0;
  unsigned int m_uMaxPoints = 0;
  unsigned int m_uNuPoints = 0;
  unsigned int m_uPreviousNuPoints = 0;
  GxPoint* m_pPointVertexes = nullptr;
  float* m_pPointState = nullptr;
  GxPoint* m_pVertices = nullptr;
  gxColor4B* m_pColorPointer = nullptr;
  gxTex2F* m_pTexCoords = nullptr;
};

}  // namespace gx

#endif
