#ifndef GX_ANIMATION_GXANIMATION_H
#define GX_ANIMATION_GXANIMATION_H

#include "base/GxGeometry.h"
#include "base/GxObject.h"

namespace gx {

class GxArray;
class GxSpriteFrame;
class GxTexture2D;

/// A list of animation frames with the length of one delay unit, a loop count and whether the
/// sprite's previous frame comes back at the end.
class GxAnimation : public GxObject {
 public:
  GxAnimation() = default;
  ~GxAnimation() override;
  /// Empty, loops 1.
  static GxAnimation* create();
  static GxAnimation* create(GxArray* animationFrames, float delayPerUnit, unsigned int loops);
  /// One animation frame of one unit per sprite frame; loops 1.
  static GxAnimation* createWithSpriteFrames(GxArray* spriteFrames, float delay = 0);
  bool initWithSpriteFrames(GxArray* spriteFrames, float delay);
  /// Every element must be a GxAnimationFrame ("element type is wrong!"); the frame objects
  /// are shared with the given array.
  bool initWithAnimationFrames(GxArray* animationFrames, float delayPerUnit, unsigned int loops);

  /// Appends a frame of one unit.
  void addSpriteFrame(GxSpriteFrame* spriteFrame);
  /// A frame of the whole image; nothing when it cannot be loaded.
  void addSpriteFrameWithFileName(const char* fileName);
  void addSpriteFrameWithTexture(GxTexture2D* texture, const GxRect& rect);

  virtual float getTotalDelayUnits() { return m_totalDelayUnits; }
  virtual float getDelayPerUnit() { return m_delayPerUnit; }
  virtual void setDelayPerUnit(float delayPerUnit) { m_delayPerUnit = delayPerUnit; }
  /// Seconds of one loop: total delay units times delay per unit.
  virtual float getDuration() { return m_totalDelayUnits * m_delayPerUnit; }
  virtual GxArray* getFrames() { return m_frames; }
  virtual void setFrames(GxArray* frames);
  virtual bool getRestoreOriginalFrame() { return m_restoreOriginalFrame; }
  virtual void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
  virtual unsigned int getLoops() { return m_loops; }
  virtual void setLoops(unsigned int loops) { m_loops = loops; }

  /// Shares the frame objects; the total delay units are summed again.
  GxObject* copyWithZone(GxZone* zone) override;

 private:
  float m_totalDelayUnits = 0;
  float m_delayPerUnit = 0;
  GxArray* m_frames = nullptr;
  bool m_restoreOriginalFrame = false;
  unsigned int m_loops = 0;
};

}  // namespace gx

#endif
