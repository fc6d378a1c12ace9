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
GxSpriteProtocol* spriteOf(GxNode* node) { return dynamic_cast<GxSpriteProtocol*>(node); }
}  // namespace

GxAnimate::~GxAnimate() {
  GX_SAFE_RELEASE(m_pAnimation);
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
  m_uNextFrame = 0;
  setAnimation(animation);
  setOrigFrame(nullptr);
  m_uExecutedLoops = 0;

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
  if (m_pAnimation == animation) return;
  GX_SAFE_RETAIN(animation);
  GX_SAFE_RELEASE(m_pAnimation);
  m_pAnimation = animation;
}

void GxAnimate::setOrigFrame(GxSpriteFrame* frame) {
  if (frame) frame->retain();
  if (m_pOrigFrame) m_pOrigFrame->release();
  m_pOrigFrame = frame;
}

GxObject* GxAnimate::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxAnimate>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithAnimation(gxAutorelease(static_cast<GxAnimation*>(m_pAnimation->copy())));
  return copy;
}

void GxAnimate::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  setOrigFrame(nullptr);
  GxSpriteProtocol* sprite = spriteOf(target);
  if (m_pAnimation->getRestoreOriginalFrame() && sprite) setOrigFrame(sprite->displayFrame());
  m_uNextFrame = 0;
  m_uExecutedLoops = 0;
}

void GxAnimate::stop() {
  GxSpriteProtocol* sprite = spriteOf(m_pTarget);
  if (m_pAnimation->getRestoreOriginalFrame() && sprite) sprite->setDisplayFrame(m_pOrigFrame);
  GxActionInterval::stop();
}

void GxAnimate::update(float t) {
  if (t < 1) {
    t *= m_pAnimation->getLoops();
    const unsigned int loopNumber = t > 0 ? static_cast<unsigned int>(t) : 0;
    if (loopNumber > m_uExecutedLoops) {
      // By one however many loops the frame skipped.
      m_uNextFrame = 0;
      m_uExecutedLoops++;
    }
    t = fmodf(t, 1.0f);
  }
  GxSpriteProtocol* sprite = spriteOf(m_pTarget);
  GxArray* frames = m_pAnimation->getFrames();
  if (!sprite || !frames) return;
  const unsigned int count = std::min(frames->count(), static_cast<unsigned int>(m_splitTimes.size()));
  for (unsigned int i = m_uNextFrame; i < count; ++i) {
    if (m_splitTimes[i] > t) break;
    if (auto* frame = dynamic_cast<GxAnimationFrame*>(frames->objectAtIndex(i))) {
      sprite->setDisplayFrame(frame->getSpriteFrame());
    }
    m_uNextFrame = i + 1;
  }
}

GxActionInterval* GxAnimate::reverse() {
  GxArray* frames = m_pAnimation->getFrames();
  GxArray* reversed = GxArray::createWithCapacity(frames ? frames->count() : 0);
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH_REVERSE(frames, object) {
    if (!object) break;
    auto* frame = dynamic_cast<GxAnimationFrame*>(object);
    GX_ASSERT(frame != nullptr, "element type is wrong!");
    if (frame) reversed->addObject(gxAutorelease(frame->copy()));
  }
  GxAnimation* animation = GxAnimation::create(reversed, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
  animation->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
  return create(animation);
}

}  // namespace gx
