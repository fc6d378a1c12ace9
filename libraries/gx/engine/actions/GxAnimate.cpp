/*
 * Turns the action's progress into sprite frames. initWithAnimation computes for each list element
 * the fraction of one loop at which it starts, and update walks these split times from
 * m_nextFrame, showing each frame that has come due. Starting the action rewinds this position and
 * may save the sprite's current frame, which stop puts back. The animation and the saved frame are
 * both retained, so they change only through their setters.
 */
#include "actions/GxAnimate.h"

#include <algorithm>
#include <cmath>

#include "animation/GxAnimation.h"
#include "animation/GxAnimationFrame.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "nodes/GxNode.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteProtocol.h"

namespace gx {

namespace {
// Gives null both for a null node and for a node without the sprite interface, so callers test the
// result.
GxSpriteProtocol* spriteOf(GxNode* node) { return dynamic_cast<GxSpriteProtocol*>(node); }
}  // namespace

GxAnimate::~GxAnimate() {
  GX_SAFE_RELEASE(m_animation);
  setOrigFrame(nullptr);
}

GxAnimate* GxAnimate::create(GxAnimation* animation) {
  auto* animate = new GxAnimate();
  return gxCreated(animate, animate->initWithAnimation(animation));
}

bool GxAnimate::initWithAnimation(GxAnimation* animation) {
  GX_ASSERT(animation != nullptr, "Animate: argument Animation must be non-NULL");
  if (!animation) return false;
  const float singleDuration = animation->getDuration();
  initWithDuration(singleDuration * animation->getLoops());
  m_nextFrame = 0;
  setAnimation(animation);
  setOrigFrame(nullptr);
  m_executedLoops = 0;

  // With frames of 1, 2 and 1 units at 0.1 s each, a loop lasts 0.4 s and the split times are 0,
  // 0.25 and 0.75.
  m_splitTimes.clear();
  const float unit = singleDuration / animation->getTotalDelayUnits();
  float units = 0;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(animation->getFrames(), object) {
    if (!object) break;
    auto* frame = dynamic_cast<GxAnimationFrame*>(object);
    GX_ASSERT(frame != nullptr, "element type is wrong!");
    // One split time per element keeps the indices of frames and split times together.
    m_splitTimes.push_back((units * unit) / singleDuration);
    if (frame) units += frame->getDelayUnits();
  }
  return true;
}

void GxAnimate::setAnimation(GxAnimation* animation) {
  if (m_animation == animation) return;
  GX_SAFE_RETAIN(animation);
  GX_SAFE_RELEASE(m_animation);
  m_animation = animation;
}

void GxAnimate::setOrigFrame(GxSpriteFrame* frame) {
  if (frame) frame->retain();
  if (m_origFrame) m_origFrame->release();
  m_origFrame = frame;
}

GxObject* GxAnimate::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxAnimate>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  // The inner copy is autoreleased because initWithAnimation takes its own reference.
  copy->initWithAnimation(gxAutorelease(static_cast<GxAnimation*>(m_animation->copy())));
  return copy;
}

void GxAnimate::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  setOrigFrame(nullptr);
  GxSpriteProtocol* sprite = spriteOf(target);
  if (m_animation->getRestoreOriginalFrame() && sprite) setOrigFrame(sprite->displayFrame());
  m_nextFrame = 0;
  m_executedLoops = 0;
}

void GxAnimate::stop() {
  GxSpriteProtocol* sprite = spriteOf(m_target);
  if (m_animation->getRestoreOriginalFrame() && sprite) sprite->setDisplayFrame(m_origFrame);
  GxActionInterval::stop();
}

void GxAnimate::update(float t) {
  // With 2 loops, t = 0.6 becomes 1.2: loop 1 begins, the frame position rewinds and t wraps to
  // 0.2. A final t of 1 skips the wrapping, which would turn it into 0 and keep the remaining
  // frames from showing.
  if (t < 1) {
    t *= m_animation->getLoops();
    const unsigned int loopNumber = t > 0 ? static_cast<unsigned int>(t) : 0;
    if (loopNumber > m_executedLoops) {
      // By one however many loops the frame skipped.
      m_nextFrame = 0;
      m_executedLoops++;
    }
    t = fmodf(t, 1.0f);
  }
  GxSpriteProtocol* sprite = spriteOf(m_target);
  GxArray* frames = m_animation->getFrames();
  if (!sprite || !frames) return;
  // setAnimation does not rebuild the split times, so the two lists can differ in length; the
  // shorter one bounds the index.
  const unsigned int count = std::min(frames->count(), static_cast<unsigned int>(m_splitTimes.size()));
  for (unsigned int i = m_nextFrame; i < count; ++i) {
    if (m_splitTimes[i] > t) break;
    if (auto* frame = dynamic_cast<GxAnimationFrame*>(frames->objectAtIndex(i))) {
      sprite->setDisplayFrame(frame->getSpriteFrame());
    }
    // Remembered across updates, so a frame is set once per loop and not again on each tick.
    m_nextFrame = i + 1;
  }
}

GxActionInterval* GxAnimate::reverse() {
  GxArray* frames = m_animation->getFrames();
  GxArray* reversed = GxArray::createWithCapacity(frames ? frames->count() : 0);
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH_REVERSE(frames, object) {
    if (!object) break;
    auto* frame = dynamic_cast<GxAnimationFrame*>(object);
    GX_ASSERT(frame != nullptr, "element type is wrong!");
    // Frames are copied, so the reversed animation shares no frame object with this one.
    if (frame) reversed->addObject(gxAutorelease(frame->copy()));
  }
  GxAnimation* animation = GxAnimation::create(reversed, m_animation->getDelayPerUnit(), m_animation->getLoops());
  animation->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
  return create(animation);
}

}  // namespace gx
