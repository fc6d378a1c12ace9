/*
 * Builds and holds the frame list of an animation together with the running sum of its delay
 * units, from which the duration follows. Both init methods reset the sum and install a new array,
 * so the caller's array is never modified; addSpriteFrame later appends to that array and raises
 * the sum.
 */
#include "animation/GxAnimation.h"

#include "animation/GxAnimationFrame.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace gx {

GxAnimation::~GxAnimation() { GX_SAFE_RELEASE(m_frames); }

GxAnimation* GxAnimation::create() {
  auto* animation = new GxAnimation();
  // A null list still yields an empty array, so getFrames is not null afterwards.
  animation->initWithAnimationFrames(nullptr, 0, 1);
  return gxAutorelease(animation);
}

GxAnimation* GxAnimation::create(GxArray* animationFrames, float delayPerUnit, unsigned int loops) {
  auto* animation = new GxAnimation();
  animation->initWithAnimationFrames(animationFrames, delayPerUnit, loops);
  return gxAutorelease(animation);
}

GxAnimation* GxAnimation::createWithSpriteFrames(GxArray* spriteFrames, float delay) {
  auto* animation = new GxAnimation();
  animation->initWithSpriteFrames(spriteFrames, delay);
  return gxAutorelease(animation);
}

bool GxAnimation::initWithSpriteFrames(GxArray* spriteFrames, float delay) {
  m_loops = 1;
  m_delayPerUnit = delay;
  m_totalDelayUnits = 0;
  // Installed before the loop because addSpriteFrame appends to m_frames; the sum is zeroed above
  // for the same reason.
  setFrames(GxArray::createWithCapacity(spriteFrames ? spriteFrames->count() : 0));
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(spriteFrames, object) {
    if (!object) break;
    auto* spriteFrame = dynamic_cast<GxSpriteFrame*>(object);
    GX_ASSERT(spriteFrame != nullptr, "element type is wrong!");
    if (spriteFrame) addSpriteFrame(spriteFrame);
  }
  return true;
}

void GxAnimation::addSpriteFrame(GxSpriteFrame* spriteFrame) {
  if (!m_frames) setFrames(GxArray::create());
  auto* frame = new GxAnimationFrame();
  frame->initWithSpriteFrame(spriteFrame, 1, nullptr);
  m_frames->addObject(frame);
  // The array holds its own reference, so the one from new is given up here.
  frame->release();
  m_totalDelayUnits += 1;
}

void GxAnimation::addSpriteFrameWithFileName(const char* fileName) {
  GxTexture2D* texture = fileName ? GxTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
  // A null name or an image that fails to load leaves the list and the sum unchanged.
  if (!texture) return;
  GxRect rect;
  rect.size = texture->getContentSize();
  addSpriteFrame(GxSpriteFrame::createWithTexture(texture, rect));
}

void GxAnimation::addSpriteFrameWithTexture(GxTexture2D* texture, const GxRect& rect) {
  addSpriteFrame(GxSpriteFrame::createWithTexture(texture, rect));
}

bool GxAnimation::initWithAnimationFrames(GxArray* animationFrames, float delayPerUnit, unsigned int loops) {
  m_delayPerUnit = delayPerUnit;
  m_loops = loops;
  m_totalDelayUnits = 0;
  // Filled completely before setFrames releases the old list, so passing this animation's own
  // m_frames works.
  GxArray* frames = GxArray::createWithCapacity(animationFrames ? animationFrames->count() : 0);
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(animationFrames, object) {
    if (!object) break;
    auto* frame = dynamic_cast<GxAnimationFrame*>(object);
    GX_ASSERT(frame != nullptr, "element type is wrong!");
    if (!frame) continue;
    frames->addObject(frame);
    // Frames of 1, 2 and 1 units add up to 4; at 0.1 s per unit one loop lasts 0.4 s. Skipped
    // elements add nothing.
    m_totalDelayUnits += frame->getDelayUnits();
  }
  setFrames(frames);
  return true;
}

// Swaps the list only and leaves m_totalDelayUnits alone; the init methods keep the sum
// themselves.
void GxAnimation::setFrames(GxArray* frames) {
  if (m_frames == frames) return;
  GX_SAFE_RETAIN(frames);
  GX_SAFE_RELEASE(m_frames);
  m_frames = frames;
}

GxObject* GxAnimation::copyWithZone(GxZone* zone) {
  auto* copy = zone ? static_cast<GxAnimation*>(static_cast<GxObject*>(zone)) : new GxAnimation();
  // The copy gets its own array, so adding a frame to one animation does not lengthen the other.
  copy->initWithAnimationFrames(m_frames, m_delayPerUnit, m_loops);
  copy->setRestoreOriginalFrame(m_restoreOriginalFrame);
  return copy;
}

}  // namespace gx
