#ifndef VORRAK_GXEXTENSIONS_GXPROGRESSSPRITE_H
#define VORRAK_GXEXTENSIONS_GXPROGRESSSPRITE_H

#include <string>

#include "sprite_nodes/GxSprite.h"

namespace vorrak {

/// A bar: a sprite that draws only the filled part of its frame, in one of four directions,
/// through the glow shader, and can animate value changes (flashing red on an increase).
class GxProgressSprite : public gx::GxSprite {
 public:
  enum Mode { kLeftToRight = 0, kRightToLeft = 1, kBottomUp = 2, kTopDown = 3 };
  enum Animation { kImmediate = 0, kAnimated = 1, kAnimatedWithFlash = 2 };
  /// Tag of the running value animation.
  static constexpr int kAnimationTag = 452;

  /// Null when no frame of that name is cached.
  static GxProgressSprite* createWithFrame(const std::string& frameName);
  /// The filled part of a full quad: the moving edge's vertices and texture coordinates are
  /// interpolated per vertex pair, so the part shows the matching part of the frame.
  static gx::gxV3F_C4B_T2F_Quad fillQuad(const gx::gxV3F_C4B_T2F_Quad& full, int mode, float fraction);
  ~GxProgressSprite() override;

  /// The sprite's init, then the glow shader (the plain one when it cannot be loaded) and black,
  /// which the glow shader draws untinted.
  bool initWithSpriteFrame(gx::GxSpriteFrame* frame) override;

  void setMode(int mode);
  int getMode() const { return m_mode; }
  /// Owners set the animation kind directly.
  void setAnimation(int animation) { m_animation = animation; }
  int getAnimation() const { return m_animation; }
  /// Clamped to 0..1; animated by the animation kind. The same value twice starts nothing.
  void setProgress(float value);
  /// The value last set.
  float getProgress() const { return m_targetValue; }
  /// The value drawn now, on its way to the one set.
  float getCurrentValue() const { return m_currentValue; }
  /// The quad that is drawn.
  const gx::gxV3F_C4B_T2F_Quad& getFillQuad() const { return m_fillQuad; }

  /// The sprite's frame change, then the quad of the new frame.
  void setDisplayFrame(gx::GxSpriteFrame* frame) override;
  void setColor(const gx::gxColor3B& color) override;
  void setOpacity(unsigned char opacity) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;
  void updateDisplayedColor(const gx::gxColor3B& parentColor) override;
  void onEnter() override;
  void onExit() override;
  /// Rebuilds the quad while an animation moves the value.
  void update(float dt) override;
  void draw() override;

 private:
  void rebuildQuad();

  int m_mode = kLeftToRight;
  int m_animation = kImmediate;
  float m_targetValue = 1;
  float m_drawnValue = 1;
  float m_currentValue = 1;
  gx::gxV3F_C4B_T2F_Quad m_fillQuad{};
  gx::GxGLProgram* m_plainProgram = nullptr;  ///< retained; the sprite's own, drawing an untinted bar
  gx::GxGLProgram* m_glowProgram = nullptr;   ///< retained
};

}  // namespace vorrak

#endif
