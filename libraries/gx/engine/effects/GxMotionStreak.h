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
  void reset() { m_nuPoints = 0; }

  GxTexture2D* getTexture() override { return m_texture; }
  void setTexture(GxTexture2D* texture) override;
  void setBlendFunc(gxBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
  gxBlendFunc getBlendFunc() override { return m_blendFunc; }
  bool isFastMode() const { return m_fastMode; }
  void setFastMode(bool fastMode) { m_fastMode = fastMode; }
  bool isStartingPositionInitialized() const { return m_startingPositionInitialized; }
  void setStartingPositionInitialized(bool value) { m_startingPositionInitialized = value; }
  unsigned int getMaxPoints() const { return m_maxPoints; }
  unsigned int getNuPoints() const { return m_nuPoints; }
  /// Squared minimum distance between samples.
  float getMinSeg() const { return m_minSeg; }
  const GxPoint* getPointVertexes() const { return m_pointVertexes; }
  const gxColor4B* getColors() const { return m_colorPointer; }

  unsigned char getOpacity() override;
  void setOpacity(unsigned char opacity) override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }
  void update(float delta) override;
  void draw() override;

 private:
  bool m_fastMode = false;
  bool m_startingPositionInitialized = false;
  GxTexture2D* m_texture = nullptr;
  gxBlendFunc m_blendFunc = {0x302, 0x303};
  GxPoint m_positionR;
  float m_stroke = 0;
  float m_fadeDelta = 0;
  float m_minSeg = 0;
  unsigned int m_maxPoints = 0;
  unsigned int m_nuPoints = 0;
  unsigned int m_previousNuPoints = 0;
  GxPoint* m_pointVertexes = nullptr;
  float* m_pointState = nullptr;
  GxPoint* m_vertices = nullptr;
  gxColor4B* m_colorPointer = nullptr;
  gxTex2F* m_texCoords = nullptr;
};

}  // namespace gx

#endif
