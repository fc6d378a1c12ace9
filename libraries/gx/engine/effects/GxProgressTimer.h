#ifndef GX_EFFECTS_GXPROGRESSTIMER_H
#define GX_EFFECTS_GXPROGRESSTIMER_H

#include "base/GxTypes.h"
#include "nodes/GxNodeRGBA.h"

namespace gx {

class GxSprite;

enum GxProgressTimerType {
  kGxProgressTimerTypeRadial = 0,
  kGxProgressTimerTypeBar = 1,
};

/// Shows part of a sprite by a percentage: a radial sweep or a bar, drawn from its own vertices.
class GxProgressTimer : public GxNodeRGBA {
 public:
  GxProgressTimer() = default;
  ~GxProgressTimer() override;

  static GxProgressTimer* create(GxSprite* sprite);
  bool initWithSprite(GxSprite* sprite);

  /// Clamped to 0..100; rebuilds the vertices only when it changes.
  void setPercentage(float percentage);
  float getPercentage() const { return m_percentage; }
  int getType() const { return m_type; }
  void setType(int type);
  GxSprite* getSprite() const { return m_sprite; }
  void setSprite(GxSprite* sprite);
  bool isReverseDirection() const { return m_reverseDirection; }
  void setReverseDirection(bool reverse);
  void setReverseProgress(bool reverse) { setReverseDirection(reverse); }

  /// The sprite's colour and opacity; the timer's own stay as the node base keeps them.
  virtual const gxColor3B& getSpriteColor();
  virtual unsigned char getSpriteOpacity();
  /// Radial: centre of the sweep; bar: where the bar grows from. Clamped to the unit square.
  virtual void setMidpoint(const GxPoint& midpoint);
  virtual GxPoint getMidpoint() { return m_midpoint; }
  /// Bar: per-axis share of growth (0 keeps that axis full).
  virtual void setBarChangeRate(const GxPoint& rate) { m_barChangeRate = rate; }
  virtual GxPoint getBarChangeRate() { return m_barChangeRate; }

  void setColor(const gxColor3B& color) override;
  void setOpacity(unsigned char opacity) override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }
  void draw() override;

  int getVertexDataCount() const { return m_vertexDataCount; }
  const gxV2F_C4B_T2F* getVertexData() const { return m_vertexData; }

 private:
  void discardVertexData();
  void updateProgress();
  void updateRadial();
  void updateBar();
  void updateColor();
  gxTex2F textureCoordFromAlphaPoint(GxPoint alpha) const;
  gxVertex2F vertexFromAlphaPoint(GxPoint alpha) const;
  GxPoint boundaryTexCoord(int index) const;
  void setVertex(int index, const GxPoint& alpha);

  int m_type = kGxProgressTimerTypeRadial;
  float m_percentage = 0;
  GxSprite* m_sprite = nullptr;
  int m_vertexDataCount = 0;
  gxV2F_C4B_T2F* m_vertexData = nullptr;
  GxPoint m_midpoint;
  GxPoint m_barChangeRate;
  bool m_reverseDirection = false;
};

}  // namespace gx

#endif
